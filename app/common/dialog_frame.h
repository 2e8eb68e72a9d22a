#pragma once
// The frame of the workbench's dialogs: a title and a close button, nothing to minimise or
// maximise them with. Said in full, so that the window manager is not left to add the rest.

#include <Qt>

inline constexpr Qt::WindowFlags kDialogFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
