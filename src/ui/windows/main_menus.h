#pragma once

namespace vt::ui {

class TForm1;

// The main window's menu bar and the commands behind its items: «Файл»,
// «Правка» (the grid's clipboard and row commands, find and replace),
// «Типы», «Сравнение», «Вид» (the row filter, frozen columns) and «Помощь».
// Fills the window's menu and command members; its grid and status bar
// exist already.
void createMainMenus(TForm1& form);

}  // namespace vt::ui
