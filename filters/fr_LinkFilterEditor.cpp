/*
 * Loads a linked table's rows into a tree with check or radio marks, and turns the ticked ids into
 * an "in (...)" condition on Name through the SQL generator. Checked holds the ticked ids, and
 * TickRow keeps it in step with the marks. SetData reads a saved condition back by its shape, and
 * the list must be loaded first, because ids are looked up among the loaded rows. Multi-step
 * changes run inside a TUpdate, so the checkbox toggles and the explicit Changed calls give one
 * OnChange.
 */
#include "filters/fr_LinkFilterEditor.h"

#include "connect/Connect.h"
#include "filters/condition_text.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/message_boxes.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// The ids of a saved condition: the list after "in (" up to the first ")".
// Anything there that is not a whole number discards the list, so no text
// but ids ever comes back into a condition.
QList<int> SavedIds(const QString& text) {
    const qsizetype open = FindMarker(text, u" in (");
    if (open < 0)
        return {};
    // 5 is the length of " in (", so start is the first character after the bracket.
    const qsizetype start = open + 5;
    const qsizetype close = text.indexOf(u')', start);
    if (close < 0)
        return {};
    QList<int> ids;
    // Example: for "k in (3, 7)" the pieces are "3" and " 7", giving [3, 7]. "3, x" gives an empty
    // list, and so does "()", whose only piece is empty.
    for (const QString& piece : text.mid(start, close - start).split(u',')) {
        bool ok = false;
        const int id = piece.trimmed().toInt(&ok);
        if (!ok)
            return {};
        ids << id;
    }
    return ids;
}

} // namespace

TFrameLinkFilterEditor::TFrameLinkFilterEditor(QWidget* owner) : TFrameFilterEditor(owner) {
    BuildControls();
    BuildPopup();
    // In single-choice mode Enter in the search box ticks the current row; otherwise it toggles
    // the row.
    search_ = new TLinkListSearch(edSearch, vstEditor);
    search_->OnEnter = [this] {
        if (QTreeWidgetItem* item = vstEditor->currentItem())
            RowTicked(item, singleChoice_ || !TLinkList::IsTicked(item));
    };
    // Marks clicked in the list go through RowTicked, as Enter does, so Checked follows them.
    vstEditor->OnTicked = [this](QTreeWidgetItem* item, bool ticked) { RowTicked(item, ticked); };
}

TFrameLinkFilterEditor::~TFrameLinkFilterEditor() = default;

void TFrameLinkFilterEditor::BuildControls() {
    vstEditor = new TLinkList(this);
    vstEditor->setObjectName(QStringLiteral("vstEditor"));
    vstEditor->setAccessibleName(QStringLiteral("Список значений"));
    vstEditor->SetMarks(TLinkList::mkCheck);

    panBottom = new QWidget(this);
    panBottom->setObjectName(QStringLiteral("panBottom"));
    const TLinkSearchRow searchRow = AddLinkSearchRow(panBottom);
    edSearch = searchRow.Box;
    sbFind = searchRow.Find;
    sbFindNext = searchRow.FindNext;
    sbRefresh = AddToolButton(panBottom, QStringLiteral("sbRefresh"), QStringLiteral("Обновить"),
                              QStyle::SP_BrowserReload);
    cbInvert = new QCheckBox(QStringLiteral("Инверсия"), panBottom);
    cbInvert->setObjectName(QStringLiteral("cbInvert"));
    cbInvert->setAccessibleName(cbInvert->text());
    cbNull = new QCheckBox(QStringLiteral("Пустые"), panBottom);
    cbNull->setObjectName(QStringLiteral("cbNull"));
    cbNull->setAccessibleName(cbNull->text());

    searchRow.Layout->addWidget(sbRefresh);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(cbInvert);
    optionsRow->addWidget(cbNull);
    optionsRow->addStretch();
    auto* bottom = new QVBoxLayout(panBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addLayout(searchRow.Layout);
    bottom->addLayout(optionsRow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(vstEditor, 1);
    layout->addWidget(panBottom);

    // These raise Changed also when SetData or Clear set the boxes; the TUpdate those methods hold
    // turns the toggles into one OnChange.
    connect(cbInvert, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(cbNull, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(sbFind, &QToolButton::clicked, this, [this] { search_->Find(); });
    connect(sbFindNext, &QToolButton::clicked, this, [this] { search_->FindNext(true); });
}

void TFrameLinkFilterEditor::BuildPopup() {
    pmLinkFilter = new QMenu(this);
    pmLinkFilter->setObjectName(QStringLiteral("pmLinkFilter"));
    actLinkFilterShowDel = pmLinkFilter->addAction(QStringLiteral("Показывать удалённые"));
    actLinkFilterShowDel->setObjectName(QStringLiteral("actLinkFilterShowDel"));
    actLinkFilterShowDel->setCheckable(true);
    actOnlyExists = pmLinkFilter->addAction(QStringLiteral("Только существующие"));
    actOnlyExists->setObjectName(QStringLiteral("actOnlyExists"));
    actOnlyExists->setCheckable(true);
    // Enabled only once SetExistsCondition gives a non-empty condition.
    actOnlyExists->setEnabled(false);
    actRefreshLink = pmLinkFilter->addAction(QStringLiteral("Обновить"));
    actRefreshLink->setObjectName(QStringLiteral("actRefreshLink"));
    actRefreshLink->setShortcut(QKeySequence(Qt::Key_F5));
    actRefreshLink->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    pmLinkFilter->addSeparator();
    actLinkFilterClear = pmLinkFilter->addAction(QStringLiteral("Очистить"));
    actLinkFilterClear->setObjectName(QStringLiteral("actLinkFilterClear"));
    // Also added to the frame, so F5 works while focus is anywhere inside it.
    addActions({actRefreshLink});

    vstEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vstEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        pmLinkFilter->popup(vstEditor->viewport()->mapToGlobal(point));
    });
    connect(actLinkFilterShowDel, &QAction::toggled, this,
            [this](bool show) { vstEditor->SetShowDeleted(show); });
    // Switching the restriction reloads the list, because ListQueryText reads this action's state;
    // a load error is shown to the user.
    connect(actOnlyExists, &QAction::toggled, this, [this] { Reported([this] { Prepare(); }); });
    connect(actRefreshLink, &QAction::triggered, this, [this] { Reported([this] { Prepare(); }); });
    connect(sbRefresh, &QToolButton::clicked, actRefreshLink, &QAction::trigger);
    connect(actLinkFilterClear, &QAction::triggered, this, [this] { Clear(); });
}

void TFrameLinkFilterEditor::SetListSource(const TLinkListSource& source) {
    listQuery_ = source.Query;
    listSQL_ = source.ListSQL;
    fields_.KeyField = source.KeyField;
    fields_.ParentField = source.ParentField;
    fields_.HasDel = source.HasDel;
    databaseId_ = source.DatabaseId;
    SetExistsCondition(source.ExistsCondition);
    // An unprepared frame loads on its first Prepare. A prepared one is reloaded now, so its rows
    // match the new source.
    if (Prepared)
        Prepare();
}

void TFrameLinkFilterEditor::SetExistsCondition(const QString& condition) {
    existsCondition_ = condition;
    actOnlyExists->setEnabled(!condition.isEmpty());
}

void TFrameLinkFilterEditor::SetSingleChoice(bool singleChoice) {
    singleChoice_ = singleChoice;
    vstEditor->SetMarks(singleChoice ? TLinkList::mkRadio : TLinkList::mkCheck);
}

bool TFrameLinkFilterEditor::IsSet() const {
    return Checked.Count() > 0 || cbNull->isChecked();
}

bool TFrameLinkFilterEditor::IsInverted() const {
    return cbInvert->isChecked();
}

QString TFrameLinkFilterEditor::GetData() const {
    return GetCondition();
}

// Written by the database's generator; without one by the server rules,
// which are the same text.
QString TFrameLinkFilterEditor::GetCondition() const {
    if (!IsSet())
        return {};
    const TSQLGenerator* generator = ConnectInfo().SQLGeneratorOf(databaseId_);
    const TSQLGenerator server;
    return (generator ? *generator : server)
        .InListCondition(Name, Checked, cbInvert->isChecked(), cbNull->isChecked());
}

// The options are read from the shape the condition is written in (a
// leading "not (", an "is null" term), not from any "not" or "null" in the
// text, which the key's own name may contain.
void TFrameLinkFilterEditor::SetData(const QString& text) {
    // Saved ids are matched against loaded rows, so the list is loaded first.
    if (!Prepared)
        Prepare();
    TUpdate update(*this);
    // Blank text means no filter; Clear also resets both options.
    if (text.trimmed().isEmpty()) {
        Clear();
        return;
    }
    UntickAll();
    cbNull->setChecked(HasMarker(text, u"is null") || HasMarker(text, u"/*e*/"));
    cbInvert->setChecked(text.trimmed().startsWith(QStringLiteral("not ("), Qt::CaseInsensitive));
    QTreeWidgetItem* first = nullptr;
    // Saved ids missing from the loaded list are skipped and drop out of Checked.
    for (int id : SavedIds(text)) {
        QTreeWidgetItem* item = vstEditor->ItemOfId(id);
        if (!item)
            continue;
        TickRow(item, true);
        // Opens every ancestor so that a ticked row deep in the tree is visible.
        for (QTreeWidgetItem* above = item->parent(); above; above = above->parent())
            above->setExpanded(true);
        // Focus goes to the first saved id that was found.
        first = first ? first : item;
    }
    vstEditor->Refresh();
    vstEditor->FocusRow(first);
    Changed();
}

// A list loaded again keeps the rows that were ticked and are still there,
// so the filter does not change under the user's eyes.
void TFrameLinkFilterEditor::Prepare() {
    // The ticked ids are copied before the tree and Checked are emptied, so the rows still present
    // can be ticked again.
    const TResultIDs ticked = [this] {
        TResultIDs copy;
        copy.Assign(Checked);
        return copy;
    }();
    TCursorGuard cursor;
    vstEditor->clear();
    Checked.Clear();
    if (!listSQL_.isEmpty()) {
        TADOQuery own;
        // Uses the filter window's query when one was given; otherwise a local query on the
        // connection of databaseId_.
        TADOQuery& query = listQuery_ ? *listQuery_ : own;
        if (!listQuery_)
            own.SetConnection(ConnectInfo().ConnectionOf(databaseId_));
        query.Close();
        query.SetParamCheck(false);
        query.SQL().SetText(ListQueryText());
        query.Open();
        vstEditor->Load(query, fields_);
        query.Close();
    }
    // Example: with ids 3, 7 and 9 ticked and row 7 gone from the new load, only 3 and 9 come
    // back.
    for (int index = 0; index < ticked.Count(); ++index)
        if (QTreeWidgetItem* item = vstEditor->ItemOfId(ticked.Item(index)))
            TickRow(item, true);
    // Single choice needs a chosen row: when none was kept, the first top-level row is ticked.
    if (singleChoice_ && Checked.Count() == 0 && vstEditor->topLevelItemCount() > 0)
        TickRow(vstEditor->topLevelItem(0), true);
    vstEditor->Refresh();
    // The frame counts as prepared only after loading.
    TFrameFilterEditor::Prepare();
    // In the example above the count drops from 3 to 2, so OnChange reports the narrower filter.
    if (Checked.Count() != ticked.Count())
        Changed();
}

QString TFrameLinkFilterEditor::ListQueryText() const {
    const TSQLGenerator* generator = ConnectInfo().SQLGeneratorOf(databaseId_);
    QString sql = listSQL_;
    if (actOnlyExists->isChecked() && !existsCondition_.isEmpty()) {
        const QString marker = generator ? generator->FilterMarker() : QStringLiteral("/*Filter*/");
        sql += sql.contains(marker) ? QStringLiteral(" and ") + existsCondition_
                                    : QStringLiteral(" where ") + marker + u' ' + existsCondition_;
    }
    return generator ? generator->CleanSQL(sql) : sql;
}

void TFrameLinkFilterEditor::Clear() {
    TUpdate update(*this);
    UntickAll();
    vstEditor->Refresh();
    cbInvert->setChecked(false);
    cbNull->setChecked(false);
    Changed();
}

void TFrameLinkFilterEditor::SetValue(const QVariant& value) {
    // A NULL cell filters on empty values alone.
    if (value.isNull()) {
        SetData(QStringLiteral("/*e*/"));
        return;
    }
    // Values of other types leave the frame as it was.
    if (!IsIdValue(value))
        return;
    TUpdate update(*this);
    // Only the ticks are reset; "Инверсия" and "Пустые" keep their state. An id not in the list
    // leaves nothing ticked.
    UntickAll();
    if (QTreeWidgetItem* item = vstEditor->ItemOfId(value.toInt()))
        TickRow(item, true);
    vstEditor->Refresh();
    Changed();
}

QList<int> TFrameLinkFilterEditor::ChosenIds() const {
    QList<int> ids;
    for (int index = 0; index < Checked.Count(); ++index)
        ids << Checked.Item(index);
    return ids;
}

bool TFrameLinkFilterEditor::EmptyIncluded() const {
    return cbNull->isChecked();
}

bool TFrameLinkFilterEditor::Negated() const {
    return cbInvert->isChecked();
}

void TFrameLinkFilterEditor::ChooseId(int id) {
    // The list must be loaded for SetValue to find the row.
    if (!Prepared)
        Prepare();
    SetValue(id);
}

bool TFrameLinkFilterEditor::IsIdValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

void TFrameLinkFilterEditor::RowTicked(QTreeWidgetItem* item, bool ticked) {
    if (singleChoice_) {
        // Ticking a radio row unticks the others first; unticking leaves no row chosen.
        if (ticked)
            UntickAll();
        TickRow(item, ticked);
    } else {
        TickRow(item, ticked);
        // The modifiers are read when the tick arrives. With Ctrl held only this row changes;
        // otherwise its whole subtree follows it.
        const bool onlyThisRow =
            QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
        if (!onlyThisRow) {
            std::vector<QTreeWidgetItem*> below;
            TLinkList::Descendants(item, below);
            for (QTreeWidgetItem* row : below)
                TickRow(row, ticked);
        }
    }
    vstEditor->setCurrentItem(item);
    vstEditor->Refresh();
    Changed();
}

void TFrameLinkFilterEditor::TickRow(QTreeWidgetItem* item, bool ticked) {
    // The mark and Checked change together here; UntickAll is the only other place that changes
    // marks.
    vstEditor->SetTicked(item, ticked);
    const int id = TLinkList::IdOf(item);
    if (ticked)
        Checked.Add(id);
    else
        Checked.Remove(id);
}

void TFrameLinkFilterEditor::UntickAll() {
    // Clears the marks of all rows, then empties Checked in one step.
    for (QTreeWidgetItem* item : vstEditor->RowsInOrder())
        vstEditor->SetTicked(item, false);
    Checked.Clear();
}

void TFrameLinkFilterEditor::Reported(const std::function<void()>& step) {
    // Only std::exception is caught and shown; any other throw goes on to the caller.
    try {
        step();
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
}
