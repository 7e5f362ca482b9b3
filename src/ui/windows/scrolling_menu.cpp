/*
 * Gives one menu a proxy style that answers yes when Qt asks whether menus scroll and hands every
 * other style question to the base style.
 */
#include "ui/windows/scrolling_menu.h"

#include <QMenu>
#include <QProxyStyle>

namespace vt::ui {

namespace {

class ScrollingMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void keepInOneColumn(QMenu* menu)
{
    auto* style = new ScrollingMenuStyle;
    // QWidget::setStyle does not take ownership, so the menu becomes the parent and deletes the
    // style with itself.
    style->setParent(menu);
    menu->setStyle(style);
}

}  // namespace vt::ui
