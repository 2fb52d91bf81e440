/*
 * Builds the panel above the journal grid: one tool button per grouping column, then the hint
 * label and a stretch. The hint shows only when there are no buttons. Column drags in the shared
 * mime format are accepted, and a drop is reported to OnColumnDropped with a grouping position
 * worked out from the button centres. A click on a button reports its field to OnGroupClicked. An
 * event filter on each button turns a left-button drag into a column drag, so the button can go
 * back to the header or elsewhere in the panel.
 */
#include "platform/widgets/group_panel.h"

#include "platform/widgets/grid_header.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

TGroupPanel::TGroupPanel(QWidget* owner)
    : QWidget(owner), layout_(new QHBoxLayout(this)), hint_(new QLabel(this)) {
    setObjectName(QStringLiteral("GroupPanel"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    setMinimumHeight(fontMetrics().height() + 16);
    layout_->setContentsMargins(6, 4, 6, 4);
    hint_->setForegroundRole(QPalette::BrightText);
    layout_->addWidget(hint_);
    layout_->addStretch(1);
}

void TGroupPanel::SetHint(const QString& hint) {
    hint_->setText(hint);
}

QString TGroupPanel::Hint() const {
    return hint_->text();
}

// Rebuilds every button from scratch. fieldNames must have at least as many entries as captions,
// since both are read at each index.
void TGroupPanel::SetGroups(const QStringList& captions, const QStringList& fieldNames) {
    for (QToolButton* button : buttons_) {
        delete button;
    }
    buttons_.clear();
    for (qsizetype i = 0; i < captions.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(captions[i]);
        button->setProperty("fieldName", fieldNames[i]);
        button->installEventFilter(this);
        const QString field = fieldNames[i];
        // The field name is copied into the lambda, so the click still reports it after the
        // argument lists are gone.
        connect(button, &QToolButton::clicked, this, [this, field] {
            if (OnGroupClicked) {
                OnGroupClicked(field);
            }
        });
        // Inserting at i keeps the buttons in list order, ahead of the hint and the stretch.
        layout_->insertWidget(static_cast<int>(i), button);
        buttons_.push_back(button);
    }
    hint_->setVisible(buttons_.empty());
}

int TGroupPanel::DropPosition(int x) const {
    int position = 0;
    for (const QToolButton* button : buttons_) {
        // Counts the buttons whose centre lies left of x. For example, with centres at 50 and 150,
        // x=120 gives 1, a place between them.
        if (x > button->geometry().center().x()) {
            ++position;
        }
    }
    return position;
}

void TGroupPanel::dragEnterEvent(QDragEnterEvent* event) {
    if (!ColumnFieldFromMime(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TGroupPanel::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void TGroupPanel::dropEvent(QDropEvent* event) {
    const QString field = ColumnFieldFromMime(event->mimeData());
    if (field.isEmpty() || !OnColumnDropped) {
        return;
    }
    event->acceptProposedAction();
    OnColumnDropped(field, DropPosition(event->position().toPoint().x()));
}

// A grouping button is dragged like a column header, so it can go back to
// the header (ungrouping) or to another place in the panel.
bool TGroupPanel::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button == nullptr) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // Stored in the button's coordinates, which is what the later move positions are measured
        // in too.
        pressPos_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        auto* move = static_cast<QMouseEvent*>(event);
        if ((move->buttons() & Qt::LeftButton) &&
            (move->position().toPoint() - pressPos_).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Released first so the button does not stay drawn pressed. Returning true keeps the
            // button from handling the move that started the drag.
            button->setDown(false);
            auto* drag = new QDrag(button);
            drag->setMimeData(CreateColumnMimeData(button->property("fieldName").toString()));
            drag->exec(Qt::MoveAction);
            return true;
        }
    }
    return false;
}
