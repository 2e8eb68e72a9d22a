#pragma once
// "Propagazione passo passo" on a node of the search tree: the propagation that followed the
// node's assignment, traced on the problem as the node found it, in the step view.

#include <QString>
#include <string>

#include "app/search_tree/search_tree_window.h"

class Presenter;

// The opener the search tree window is given for the problem of editorText.
SearchTreeWindow::StepOpener nodeStepsOpener(Presenter& presenter, std::string editorText, QString documentTitle);
