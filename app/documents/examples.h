#pragma once
// The example problems that come with the program, and the File menu's list of them.

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;

namespace examples {

// The folder of the examples: share/tavi/examples beside the folder of the program, which is
// where installing puts them and where the build copies them; else the source tree's examples
// (for programs built elsewhere in the tree, such as the tests). Empty when neither exists.
QString folder();

// The example files of a folder, by name.
QStringList files(const QString& folder);

// The menu that lists the examples of folder, numbered; choosing one calls open with its path.
QMenu* createMenu(const QString& title, const QString& folder, const std::function<void(const QString&)>& open,
                  QWidget* parent);

}  // namespace examples
