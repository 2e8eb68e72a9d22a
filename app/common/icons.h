#pragma once
// The workbench's icons: the application and document icons and one for each toolbar button.
// Standard buttons take the desktop theme's icon where there is one; every icon also has an
// image of the workbench's own.

#include <QIcon>

namespace icons {

QIcon application();
QIcon document();
// The toolbar image of a command; empty for a command without one.
QIcon command(int commandId);

}  // namespace icons
