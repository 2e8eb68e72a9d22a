#pragma once
// The editor of a document: plain text in one font, long lines wrapped at the window's edge,
// no horizontal scroll bar. Keys that belong to the frame's commands (Ctrl+A applies arc
// consistency) reach the frame even while the editor has the focus. The helps to writing
// (line numbers, colours, the live check, the error's place) come from ProblemEditor.

#include <memory>

#include "app/editor/problem_editor.h"

class CTaviDoc;
class QPagedPaintDevice;

class CTaviView : public ProblemEditor {
    Q_OBJECT
public:
    explicit CTaviView(std::shared_ptr<CTaviDoc> document, QWidget* parent = nullptr);
    ~CTaviView() override;

    CTaviDoc& GetDocument() const { return *m_document; }
    const std::shared_ptr<CTaviDoc>& sharedDocument() const { return m_document; }

    // The editor's text with its line breaks as paragraph separators, every other character
    // kept, the pieces of a long line joined.
    QString rawText() const;
    // Puts the text in the view (hiding QPlainTextEdit's own: long lines go in pieces).
    void setPlainText(const QString& text);
    // Holds the other view's text in the same pieces.
    void holdTextOf(const CTaviView& other);

    // Prints the text, wrapped to the page.
    void print(QPagedPaintDevice& device) const;

    // The document's text as the commands read it.
    std::string problemText() const override;

protected:
    bool event(QEvent* event) override;

private:
    std::shared_ptr<CTaviDoc> m_document;
};
