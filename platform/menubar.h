#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace platform {

// The program has one set of menus. Every window that shows a menu bar gets a
// QMenuBar of its own holding those same QMenus, so an action exists once
// whichever window it is chosen from.
using MenuProvider = std::function<QList<QMenu*>()>;
// The application provides the menus; a window made before that gets an
// empty bar. The provider is asked once per window.
void setMenuProvider(MenuProvider provider);

// Puts a menu bar with the program's menus at the top of window, and below it
// a content area of contentSize. The window's controls are placed in the
// content area in design coordinates. Returns the content area.
QWidget* addMenuBar(QWidget& window, QSize contentSize);
// Resizes window so that its content area gets size; a fixed window stays
// fixed at the new size.
void setContentSize(QWidget& window, QSize size, bool fixed);
// The content area made by addMenuBar, or nullptr.
QWidget* contentArea(const QWidget& window);
// Places w at geometry given in design coordinates, from the top left of its
// window's content area, whichever box inside it holds w.
void placeInContent(QWidget& w, const QRect& geometry);
// w's geometry in design coordinates, the inverse of placeInContent.
QRect contentGeometry(const QWidget& w);
// The menu or menu item called name in window's menu bar, or nullptr.
QAction* menuItem(const QWidget& window, const QString& name);

}  // namespace platform
