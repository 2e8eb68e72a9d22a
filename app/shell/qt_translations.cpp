/*
 * Answers a lookup under a context listed in kRenamed by asking the wrapped catalogue for the same
 * text under the context's earlier name.
 */
#include "app/shell/qt_translations.h"

#include <cstring>

namespace {

struct Renamed {
    const char* now;
    const char* before;
};
constexpr Renamed kRenamed[] = {{"QAbstractFileIconProvider", "QFileDialog"}};

}  // namespace

RenamedContextTranslator::RenamedContextTranslator(const QTranslator& catalogue, QObject* parent)
    : QTranslator(parent), m_catalogue(catalogue) {}

QString RenamedContextTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                            int n) const {
    if (!context) return {};
    for (const Renamed& renamed : kRenamed) {
        if (std::strcmp(context, renamed.now) != 0) continue;
        return m_catalogue.translate(renamed.before, sourceText, disambiguation, n);
    }
    // A null string means no translation here, so Qt goes on to the other installed translators.
    return {};
}

bool RenamedContextTranslator::isEmpty() const { return m_catalogue.isEmpty(); }
