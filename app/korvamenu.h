#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;


// The program's menu bar: five menus built once, shared by every window that
// shows a menu bar (each such window holds these same QMenus in a QMenuBar of
// its own, so every item is one QAction wherever it is chosen). A chosen item
// goes to the menu handlers registered under its objectName.
class korvaMenu final : public QObject {
    Q_OBJECT

public:
    // The implicit instance: the existing menu bar, or a new one.
    static korvaMenu& instance();
    // The menu bar if one exists; creates none.
    static korvaMenu* ifExists();

    // Builds the menus and provides them to the windows made from now on.
    // Prefer instance().
    korvaMenu();
    ~korvaMenu() override;

    // The five menus, in order on screen.
    const QList<QMenu*>& menus() const { return menus_; }
    // The menu (its menuAction()) or the item called name, or nullptr.
    QAction* item(const QString& name) const;

    void Untitled1();  // File
    void Untitled2();  // View
    void Untitled3();  // Refresh
    void Untitled4();  // Test
    void Untitled6();  // Help

    struct MenuDesign;  // one menu of the table, with its items

private:
    QList<QMenu*> menus_;

    void build(const MenuDesign& design);
};
