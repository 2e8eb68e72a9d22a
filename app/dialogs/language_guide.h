#pragma once
// The guide to the problem language, in Italian: a page of the program's resources shown in a
// window of its own beside the documents.

class QWidget;
class QTextBrowser;

// Shows the guide, made on first use and raised after; parent owns it.
QTextBrowser* showLanguageGuide(QWidget* parent);
