// Filter editor frames by class name. A node of the filter window names the
// class of its editor ("TFrameDateFilterEditor", "TFrameLinkFilterEditor");
// the value and link editors are always there, other modules may register
// their own classes here at start-up.
#pragma once

#include <QString>

#include <functional>

class QWidget;
class TFrameFilterEditor;

using TFilterEditorFactory = std::function<TFrameFilterEditor*(QWidget* owner)>;

// Registers (or replaces) a class; names compare ignoring case.
void RegisterFilterEditorClass(const QString& className, TFilterEditorFactory factory);
// A new frame of the class, owned by owner; nullptr when no class of that
// name is registered. The editors of this module are always there.
TFrameFilterEditor* CreateFilterEditorOfClass(const QString& className, QWidget* owner);
