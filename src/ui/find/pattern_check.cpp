#include "ui/find/pattern_check.h"

#include <optional>
#include <string>

#include "table/cell_search.h"
#include "ui/grid/cp1251.h"

namespace vt::ui {

PatternCheck checkPattern(const QString& query, const QString* replacement, vt::SearchOptions options)
{
    PatternCheck check;
    if (!options.regex || query.isEmpty())
        return check;
    // A character outside Windows-1251 is said when the search runs.
    const std::optional<std::string> pattern = encodeCp1251(query);
    if (!pattern)
        return check;
    try {
        const vt::CellMatcher matcher(*pattern, options);
        const std::optional<std::string> bytes = replacement ? encodeCp1251(*replacement) : std::nullopt;
        if (bytes)
            vt::CellReplacer(matcher, *bytes);
    } catch (const vt::RegexError& error) {
        (error.inReplacement() ? check.replacement : check.query) = QString::fromStdString(error.what());
    } catch (const vt::Error&) {
        // A ';' or line end in the replacement: refused when it is used.
    }
    return check;
}

FieldError::FieldError(const char* objectName, QWidget* parent) : QLabel(parent)
{
    setObjectName(QLatin1String(objectName));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    // As wide as the field and what is beside it, never wider: a long
    // message wraps.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    setPalette(colours);
    hide();
}

void FieldError::say(const QString& text)
{
    setText(text);
    setVisible(!text.isEmpty());
}

}  // namespace vt::ui
