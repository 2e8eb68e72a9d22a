#pragma once
// Qt 6 looks up a few texts of its file dialogs ("Folder", "Drive", "%1 File") under a context
// of a new name, which its Italian catalogue does not hold yet: it still files them under the
// file dialog's own context. This translator answers the new name from the old one.

#include <QTranslator>

class RenamedContextTranslator : public QTranslator {
public:
    // catalogue is Qt's loaded translation, which must outlive this one.
    explicit RenamedContextTranslator(const QTranslator& catalogue, QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

private:
    const QTranslator& m_catalogue;
};
