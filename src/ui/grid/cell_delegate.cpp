#include "ui/grid/cell_delegate.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QPainter>

namespace vt::ui {

CellDelegate::CellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool current = view != nullptr && view->currentIndex() == index;
    const bool selected = (option.state & QStyle::State_Selected) && !current;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QRect cell = option.rect;

    painter->save();
    painter->setClipRect(cell);
    if (selected) {
        painter->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
    } else if (const QVariant changed = index.data(Qt::BackgroundRole); changed.isValid()) {
        painter->fillRect(cell, changed.value<QColor>());
    }
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    if (current && (option.state & QStyle::State_HasFocus)) {
        QPen dotted(option.palette.color(group, QPalette::Text), 1, Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                    const QModelIndex& /*index*/) const
{
    auto* editor = new CellEditor(parent);
    // Every change the user makes goes into the cell at once, so that
    // whatever reads the table (a save, the prompt) sees what is being typed.
    // Text set from the cell is no change of the user's.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
        emit const_cast<CellDelegate*>(this)->commitData(editor);
    });
    editor_ = editor;
    emit editorCreated(editor);
    return editor;
}

void CellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (editor == editor_)
        editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
    emit editorDestroyed();
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = static_cast<CellEditor*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The editor's own writes come back here; leave its caret alone then.
    if (line->text() != text)
        line->setText(text);
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const
{
    model->setData(index, static_cast<CellEditor*>(editor)->text(), Qt::EditRole);
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& /*index*/) const
{
    editor->setGeometry(option.rect);
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return false;  // the editor and the grid decide what every key does
    case QEvent::FocusOut:
        // A menu, another window or a message box does not take the focus
        // from the grid; the editor stays open through them.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
        case Qt::ActiveWindowFocusReason:
            return false;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace vt::ui
