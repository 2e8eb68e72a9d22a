#pragma once
// A document window: one editor view of a document inside the main frame's MDI area. It
// saves its document and asks to save it when the document's last window closes.

#include <QMdiSubWindow>
#include <QString>
#include <memory>

class CTaviDoc;
class CTaviView;
class Presenter;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(std::shared_ptr<CTaviDoc> document, Presenter& presenter, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CTaviView* view() const { return m_view; }
    CTaviDoc& GetDocument() const;
    // The window's title: the document's, with the window's number when the document has
    // several. The title bar shows "*" after it while the document is modified (windowTitle()
    // holds the placeholder for it); shownTitle() is the title with that mark.
    QString title() const { return m_title; }
    QString shownTitle() const { return isWindowModified() ? m_title + u'*' : m_title; }

    // Saving; each returns false when the user gives up or the file cannot be written (said).
    bool save();
    bool saveAs();
    // Asks whether to save a modified document: false when the user cancels or saving fails.
    bool saveModified();
    // Closes the window without the save question, once the question has been answered.
    void closeWithoutAsking();

signals:
    void saved(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateTitle();
    void updateModified();
    bool writeTo(const QString& path);

    Presenter& m_presenter;
    CTaviView* m_view;
    bool m_asked = false;
    QString m_title;
};

// title followed by Qt's placeholder for the mark of a modified document, which the window's
// title bar then shows as "*" while the window is marked modified (setWindowModified).
QString withModifiedMark(QString title);
