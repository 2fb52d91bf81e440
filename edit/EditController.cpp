/*
 * Binds one dataset row's fields to form controls through TDataLink records. Links named in
 * DataLinkDefs point at designed controls in MainControl, and each remaining visible field gets a
 * generated label and control in ExtControl. LoadValues builds the links on its first call, then
 * fills the controls from the row or clears them. CheckValues validates required fields, bounds,
 * dates and unique sets; PostValues writes the changed values back, stamps the row and posts it.
 * Selector and constraining lookups take over their OnChange to drive other lookups, so a value
 * set by program also updates the lookups that depend on it.
 */
#include "edit/EditController.h"

#include "connect/Connect.h"
#include "edit/DictionaryLookup.h"
#include "meta/BaseClasses.h"
#include "meta/MetaRegistrator.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/format/date_format.h"
#include "platform/format/number_format.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/number_edit.h"
#include "platform/widgets/record_values.h"
#include "sql/SQLGenerator.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Generated rows are 24 pixels apart, with labels at x 20 and at most 145 wide, and controls at x
// 170 and 190 narrower than ExtControl. In a 600-pixel ExtControl a control is 410 wide and keeps
// a 20-pixel right gap.
constexpr int RowStep = 24;
constexpr int ControlLeft = 170;
constexpr int LabelLeft = 20;
constexpr int LabelWidth = 145;
constexpr int WidthGap = 190;

// The day a date-time value of the classic desktop counts from; a date
// before it was a negative number there, and no valid date.
const QDate ZeroDate(1899, 12, 30);

bool IsEmptyValue(const QVariant& value) {
    return value.isNull() || !value.isValid();
}

// A screen reader reads the widget that takes the focus, which for a
// composite editor (lookup, number edit) is an inner control that no label
// names: the caption goes to the editor and down its focus-proxy chain.
void NameForScreenReaders(QWidget* control, const QString& caption) {
    for (QWidget* widget = control; widget; widget = widget->focusProxy())
        widget->setAccessibleName(caption);
}

// Drops every '@', so a column "@Sum" gives the control names "edSum" or "cbSum".
QString WithoutAt(const QString& name) {
    return QString(name).remove(u'@');
}

bool IsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool IsDate(const QVariant& value) {
    return value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate;
}

// Whether writing the control's value into the field would change it, so
// that an untouched row stays unmodified.
bool SameValue(const QVariant& a, const QVariant& b) {
    // Two empty values are equal, and one empty value counts as a change. A number on either side
    // compares as double, so 5 and "5.0" match; dates compare as date-times, and anything else as
    // text.
    if (IsEmptyValue(a) || IsEmptyValue(b))
        return IsEmptyValue(a) && IsEmptyValue(b);
    if (IsNumber(a) || IsNumber(b))
        return a.toDouble() == b.toDouble();
    if (IsDate(a) || IsDate(b))
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

// A bound as stored in the metadata: a number, or a text in either decimal form.
std::optional<double> NumberBound(const QVariant& bound) {
    // A blank or unreadable bound is no bound; "1,5" and "1.5" both give 1.5.
    if (IsEmptyValue(bound) || bound.toString().trimmed().isEmpty())
        return std::nullopt;
    if (IsNumber(bound))
        return bound.toDouble();
    bool ok = false;
    const double value = bound.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QDateTime> DateBound(const QVariant& bound) {
    // Text is tried in the local date format first, then as ISO 8601.
    if (IsEmptyValue(bound) || bound.toString().trimmed().isEmpty())
        return std::nullopt;
    if (IsDate(bound))
        return bound.toDateTime();
    if (auto moment = TryStrToDateTime(bound.toString().trimmed()))
        return *moment;
    const QDateTime iso = QDateTime::fromString(bound.toString().trimmed(), Qt::ISODate);
    return iso.isValid() ? std::optional<QDateTime>(iso) : std::nullopt;
}

TMetaLink* AsLink(TMetaColumn* column) {
    return dynamic_cast<TMetaLink*>(column);
}

TMetaSelector* AsSelector(TMetaColumn* column) {
    return dynamic_cast<TMetaSelector*>(column);
}

TDictionaryLookup* AsLookup(QWidget* control) {
    return qobject_cast<TDictionaryLookup*>(control);
}

// The scroll area that shows the container, when it is one's content.
QScrollArea* ScrollAreaOf(QWidget* container) {
    // Only the nearest scroll area counts, and only when the container is directly its content
    // widget.
    for (QWidget* parent = container ? container->parentWidget() : nullptr; parent;
         parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            return area->widget() == container ? area : nullptr;
    }
    return nullptr;
}

// Makes the tab page holding the control (at any depth) the current one.
void ShowPageOf(QWidget* control) {
    // A tab widget keeps its pages in an inner stacked widget, so a page is recognised by that
    // pair of parents; only the innermost tab widget is switched.
    for (QWidget* page = control; page && page->parentWidget(); page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs) {
            tabs->setCurrentWidget(page);
            return;
        }
    }
}

} // namespace

TEditController::TEditController(QObject* owner) : QObject(owner) {}

// Qt drops the resize filter from ExtControl by itself.
TEditController::~TEditController() = default;

void TEditController::SelectConnection() const {
    if (Options.ConnectionIndex != -1)
        ConnectInfo().SetCurrentDatabase(Options.ConnectionIndex);
}

// Searches depth-first in child order and compares names case-insensitively; the first match wins.
QWidget* TEditController::FindControl(QWidget* container, const QString& name) {
    if (!container)
        return nullptr;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        if (widget->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return widget;
        if (!widget->children().isEmpty()) {
            if (QWidget* found = FindControl(widget, name))
                return found;
        }
    }
    return nullptr;
}

void TEditController::PrepareLookup(TDictionaryLookup& lookup, TMetaColumn* column) const {
    lookup.Column = column;
    if (TMetaLink* link = AsLink(column)) {
        lookup.Link = link;
        // Only empty properties are filled, so values set beforehand on a designed lookup stay. A
        // link supplies its select text, the linked table's name for browsing and its right name.
        if (lookup.SQL().Count() == 0)
            lookup.SQL().SetText(link->GetLinkSelectSQL(false, false));
        if (lookup.LocalName.isEmpty() && link->LinkTable)
            lookup.LocalName = link->LinkTable->Name;
        if (lookup.RightName.isEmpty())
            lookup.RightName = link->Constraints.RightName;
    } else if (TMetaSelector* selector = AsSelector(column)) {
        if (lookup.SQL().Count() == 0)
            lookup.SQL().SetText(selector->GetExpressionSQL());
    }
}

void TEditController::BuildDataLinks() {
    DataLinks.clear();
    SelectConnection();
    // Each definition is "Column;Control". Unknown columns are skipped, and so are controls whose
    // column has no field in the dataset.
    for (const QString& line : DataLinkDefs) {
        const qsizetype split = line.indexOf(u';');
        const QString columnName = split < 0 ? line : line.left(split);
        const QString controlName = split < 0 ? QString() : line.mid(split + 1);
        TMetaColumn* column = MetaTable ? MetaTable->FindColumn(columnName.trimmed()) : nullptr;
        if (!column)
            continue;
        QWidget* control = FindControl(MainControl, controlName.trimmed());
        if (control && DataSet && DataSet->FindField(column->Name)) {
            auto link = std::make_unique<TDataLink>();
            link->Control = control;
            link->Column = column;
            if (auto* number = qobject_cast<TNumberEdit*>(control))
                number->SetDisplayFormat(QStringLiteral(",0.####"));
            TMetaLink* metaLink = AsLink(column);
            auto* lookup = AsLookup(control);
            // Lookups of selectors and of links no selector drives are opened here; a driven link
            // gets its text later in SelectorChanged.
            if (lookup && ((metaLink && !metaLink->Selector) || AsSelector(column))) {
                PrepareLookup(*lookup, column);
                lookup->SetActive(true);
            }
            DataLinks.push_back(std::move(link));
        } else if (!control &&
                   controlName.trimmed().compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0) {
            auto link = std::make_unique<TDataLink>();
            link->Column = column;
            link->Placeholder = true;
            DataLinks.push_back(std::move(link));
        }
    }
}

// Links and selectors get a lookup; other columns get a control chosen by field type, so a float
// column "Price" becomes the number edit "edPrice". Other field types get no control and hence no
// row.
QWidget* TEditController::CreateControl(TMetaColumn* column, const TField& field) {
    const QString name = WithoutAt(column->Name);
    QWidget* control = nullptr;
    if (AsLink(column) || AsSelector(column)) {
        auto* lookup = new TDictionaryLookup(ExtControl);
        lookup->setObjectName(QStringLiteral("cb") + name);
        lookup->SortMode = smAsc;
        PrepareLookup(*lookup, column);
        if (TMetaLink* link = AsLink(column); link && link->LinkTable)
            lookup->OnlyChlildren = link->LinkTable->SelectOnlyChild;
        lookup->SetListFieldName(QStringLiteral("Name"));
        lookup->SetKeyFieldName(QStringLiteral("id"));
        lookup->SetLookUpMode(lmList);
        lookup->SetBrowseButtonShown(true);
        // A lookup driven by a selector stays closed until the selector picks its table.
        if (!(AsLink(column) && AsLink(column)->Selector))
            lookup->SetActive(true);
        control = lookup;
    } else {
        switch (field.DataType()) {
        case ftString:
        case ftWideString:
        case ftMemo:
            control = new QLineEdit(ExtControl);
            control->setObjectName(QStringLiteral("ed") + name);
            break;
        case ftInteger:
        case ftFloat:
        case ftCurrency:
        case ftBCD: {
            auto* number = new TNumberEdit(ExtControl);
            number->Button()->show();
            number->SetDisplayFormat(field.DisplayFormat());
            control = number;
            control->setObjectName(QStringLiteral("ed") + name);
            break;
        }
        case ftBoolean:
            control = new QCheckBox(QString(), ExtControl);
            control->setObjectName(QStringLiteral("cb") + name);
            break;
        case ftDateTime:
            control = new TDateTimeEdit(ExtControl);
            control->setObjectName(QStringLiteral("ed") + name);
            break;
        default:
            break;
        }
    }
    if (control)
        NameForScreenReaders(control, column->LocalName);
    return control;
}

bool TEditController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ExtControl && event->type() == QEvent::Resize)
        FitGeneratedWidths();
    return QObject::eventFilter(watched, event);
}

// Generated controls keep their right edge where it was put, as if anchored.
void TEditController::FitGeneratedWidths() {
    for (const auto& link : DataLinks) {
        if (!link->Generated || !link->Control)
            continue;
        const int gap = link->Control->property("rightGap").toInt();
        // The width is ExtControl's width minus x minus the stored right gap, never below zero. At
        // width 700 with x 170 and gap 20, the control is 510 wide.
        link->Control->resize(std::max(0, ExtControl->width() - link->Control->x() - gap),
                              link->Control->height());
    }
}

void TEditController::GenerateControls() {
    int n = 0;
    if (DataSet && MetaTable && ExtControl) {
        QScrollArea* area = ScrollAreaOf(ExtControl);
        const int clientHeight = area ? area->viewport()->height() : ExtControl->height();
        const int barWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        for (TField* field : DataSet->Fields()) {
            const QString fieldName = field->FieldName();
            TMetaColumn* column = MetaTable->FindColumn(
                QString(fieldName).remove(QStringLiteral("@INF"), Qt::CaseInsensitive));
            // No row is made for calculated columns, for columns already linked (placeholders
            // included) or for links with CalcSQL. ExtendedOnly generates no rows at all.
            if (!column || dynamic_cast<TMetaCalcColumn*>(column) || FindDataLink(column) ||
                Options.ExtendedOnly)
                continue;
            TMetaLink* metaLink = AsLink(column);
            if (metaLink && !metaLink->CalcSQL.isEmpty())
                continue;
            bool visible = field->Visible();
            // With MetaVisibility a link follows its column's visibility instead of the field's,
            // and a selector-driven link shows only through its "@INF" field.
            if (Options.MetaVisibility && metaLink)
                visible = column->Visible &&
                          (!metaLink->Selector ||
                           fieldName.contains(QStringLiteral("@INF"), Qt::CaseInsensitive));
            if (!visible)
                continue;
            QWidget* control = CreateControl(column, *field);
            if (!control)
                continue;
            auto link = std::make_unique<TDataLink>();
            link->Control = control;
            link->Column = column;
            link->Generated = true;
            // Row 3 puts the control at y 87 and its label at y 90.
            const int top = n * RowStep + 15;
            auto* label = new QLabel(column->LocalName, ExtControl);
            label->setToolTip(column->LocalName);
            label->move(LabelLeft, n * RowStep + 18);
            label->adjustSize();
            if (label->width() > LabelWidth)
                label->setFixedWidth(LabelWidth);
            label->setBuddy(control);
            int width = ExtControl->width() - WidthGap;
            // Rows starting within 8 pixels of the viewport's bottom, or below it, are narrowed by
            // the scroll bar's width, since the bar will show then.
            if (area && top >= clientHeight - 8)
                width -= barWidth;
            control->setGeometry(ControlLeft, top, std::max(0, width), 21);
            control->setProperty("rightGap", ExtControl->width() - ControlLeft - width);
            control->show();
            label->show();
            DataLinks.push_back(std::move(link));
            ++n;
        }
        ExtControl->installEventFilter(this);
    }
    GeneratedCount = n;
    // Placeholders are dropped once generation is done. Selectors and constraints then take over
    // the lookups' OnChange and set up their dependents for the current values.
    std::erase_if(DataLinks, [](const auto& link) { return link->Placeholder; });
    TakeOverSelectors();
    TakeOverConstraints();
}

TEditController::TDataLink* TEditController::FindDataLink(const TMetaColumn* column) const {
    for (const auto& link : DataLinks) {
        if (link->Column == column)
            return link.get();
    }
    return nullptr;
}

TEditController::TDataLink* TEditController::FindConstrainedLink(int columnId) const {
    TDataLink* found = nullptr;
    for (const auto& link : DataLinks) {
        // The last link constrained by columnId wins, so one master drives one dependent lookup.
        if (AsLink(link->Column) && link->Column->ConstraintByColumn == columnId)
            found = link.get();
    }
    return found;
}

TEditController::TDataLink* TEditController::FindSelectorLink(const TMetaSelector* selector) const {
    TDataLink* found = nullptr;
    for (const auto& link : DataLinks) {
        if (TMetaLink* metaLink = AsLink(link->Column); metaLink && metaLink->Selector == selector)
            found = link.get();
    }
    return found;
}

void TEditController::TakeOverSelectors() {
    for (const auto& link : DataLinks) {
        auto* lookup = AsLookup(link->Control);
        if (!lookup || !AsSelector(link->Column))
            continue;
        // The earlier OnChange is kept and called after the driven lookup is updated. The lambda
        // holds a raw pointer to the link, which stays valid while the link remains in DataLinks.
        link->SavedOnChange = lookup->OnChange;
        TDataLink* selectorLink = link.get();
        lookup->OnChange = [this, selectorLink] { SelectorChanged(*selectorLink); };
        SelectorChanged(*selectorLink);
    }
}

void TEditController::SelectorChanged(TDataLink& selectorLink) {
    auto* selector = AsSelector(selectorLink.Column);
    TDataLink* driven = FindSelectorLink(selector);
    auto* lookup = driven ? AsLookup(driven->Control) : nullptr;
    if (lookup) {
        lookup->SetActive(false);
        const QVariant value = GetControlValue(selectorLink.Control);
        if (!IsEmptyValue(value)) {
            // The selector's value is a table id. The matching table's select text goes to the
            // driven lookup, which is opened, cleared and given that table's name for browsing;
            // when no table matches it stays closed.
            for (const auto& table : selector->Tables) {
                if (table->Id != value.toInt())
                    continue;
                SelectConnection();
                lookup->SQL().SetText(table->GetSelectSQL(false, false));
                lookup->SetActive(true);
                lookup->SetKeyValue(QVariant());
                lookup->LocalName = table->Name;
            }
        } else {
            // With no selection the driven lookup stays closed, and its browse does nothing for
            // want of a LocalName.
            lookup->LocalName.clear();
        }
    }
    if (selectorLink.SavedOnChange)
        selectorLink.SavedOnChange();
}

void TEditController::TakeOverConstraints() {
    for (const auto& link : DataLinks) {
        auto* lookup = AsLookup(link->Control);
        if (!lookup || !AsLink(link->Column) || !FindConstrainedLink(link->Column->Id))
            continue;
        TDataLink* master = link.get();
        // Replaces the lookup's OnChange rather than chaining it, so a handler set earlier is no
        // longer called.
        lookup->OnChange = [this, master] { ConstraintChanged(*master); };
        ConstraintChanged(*master);
    }
}

void TEditController::ConstraintChanged(TDataLink& masterLink) {
    const QVariant value = GetControlValue(masterLink.Control);
    TDataLink* dependent = FindConstrainedLink(masterLink.Column->Id);
    auto* lookup = dependent ? AsLookup(dependent->Control) : nullptr;
    if (!lookup)
        return;
    lookup->SetActive(false);
    // The dependent's own column id becomes object_id. With master value 5 and dependent column
    // 12, only ids whose _ConstraintByColumn row has object_id 12 and Source_column_id 5 are
    // listed.
    lookup->ConstraintColumnID = dependent->Column->Id;
    if (!IsEmptyValue(value)) {
        lookup->ConstraintValue = value.toInt();
        lookup->SetActive(true);
    } else {
        // An empty master leaves the dependent closed with its value cleared.
        lookup->ConstraintValue = -1;
    }
    lookup->SetKeyValue(QVariant());
}

QVariant TEditController::GetControlValue(QWidget* control) const {
    // Empty results are null: an empty text, an absent number, or a date not after ZeroDate. A
    // check box always gives a bool, so it is never reported empty; an unknown control gives an
    // invalid value.
    if (auto* lookup = qobject_cast<TDBLookupCombo*>(control))
        return lookup->KeyValue();
    if (auto* number = qobject_cast<TNumberEdit*>(control)) {
        const std::optional<double> value = number->Value();
        return value ? QVariant(*value) : QVariant();
    }
    if (auto* date = qobject_cast<TDateTimeEdit*>(control)) {
        const QVariant value = date->Value();
        return !IsEmptyValue(value) && value.toDateTime().date() > ZeroDate ? value : QVariant();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text().isEmpty() ? QVariant() : QVariant(edit->text());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        const QString text = memo->toPlainText();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (auto* check = qobject_cast<QCheckBox*>(control))
        return check->isChecked();
    return {};
}

// A lookup's value that is set by the program counts as a change, so the
// lookups that depend on it follow.
void TEditController::SetControlValue(QWidget* control, const QVariant& value) const {
    if (auto* lookup = AsLookup(control)) {
        // A closed lookup ignores the value. In LoadValues a dependent therefore keeps its value
        // only when its master's link comes earlier in DataLinks, because the master's change is
        // what opens it.
        if (!lookup->Active())
            return;
        const bool changed = !SameValue(lookup->KeyValue(), value);
        lookup->SetKeyValue(value);
        if (changed && lookup->OnChange)
            lookup->OnChange();
    } else if (auto* combo = qobject_cast<TDBLookupCombo*>(control)) {
        combo->SetKeyValue(value);
    } else if (auto* number = qobject_cast<TNumberEdit*>(control)) {
        number->SetValue(IsEmptyValue(value) ? std::nullopt
                                             : std::optional<double>(value.toDouble()));
    } else if (auto* date = qobject_cast<TDateTimeEdit*>(control)) {
        date->SetValue(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value.toString());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(value.toString());
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(!IsEmptyValue(value) && value.toBool());
    }
}

void TEditController::SetCaptionLabel(const TDataLink& link) const {
    // Only labels named "lb" plus the column name are found, so designed labels get the caption
    // while unnamed generated labels keep theirs.
    QWidget* owner = MainControl  ? MainControl->window()
                     : ExtControl ? ExtControl->window()
                                  : nullptr;
    auto* label = qobject_cast<QLabel*>(
        FindControl(owner, QStringLiteral("lb") + WithoutAt(link.Column->Name)));
    if (!label)
        return;
    label->setText(link.Column->LocalName);
    if (link.Control)
        NameForScreenReaders(link.Control, link.Column->LocalName);
}

void TEditController::PresetSingleRowLookups() {
    for (const auto& link : DataLinks) {
        auto* lookup = AsLookup(link->Control);
        // Applies only to required columns whose open lookup lists exactly one row. That row is
        // chosen through SetControlValue so that dependents follow.
        if (!link->Column->Required || !lookup || !lookup->Active() ||
            lookup->ListQuery().RecordCount() != 1)
            continue;
        const TField* id = lookup->ListQuery().FindField(QStringLiteral("id"));
        if (id)
            SetControlValue(lookup, RecordValue(*id, lookup->ListQuery().VisibleRows().front()));
    }
}

void TEditController::ApplyFixedColumn() {
    if (Options.FixedColumn.isEmpty())
        return;
    for (const auto& link : DataLinks) {
        // Only the first matching link counts. Edited rows keep their own value in the control,
        // though PostValues still writes FixedValue.
        if (link->Column->Name.compare(Options.FixedColumn, Qt::CaseInsensitive) != 0)
            continue;
        if (Options.FixedValue != -1 && link->Control) {
            link->Control->setEnabled(false);
            if (!Options.EditMode)
                SetControlValue(link->Control, Options.FixedValue);
        }
        return;
    }
}

void TEditController::LoadValues() {
    TCursorGuard wait;
    // The first call builds the links and controls; later calls only refill them.
    if (!Prepared) {
        BuildDataLinks();
        GenerateControls();
        Prepared = true;
    }
    if (OnLoad)
        OnLoad(DataSet, Options);
    const bool fromRow = Options.EditMode || Options.Copy;
    for (const auto& link : DataLinks) {
        SetCaptionLabel(*link);
        QVariant value;
        const TField* field = DataSet ? DataSet->FindField(link->Column->Name) : nullptr;
        // Copying leaves GSQL columns empty so their value is generated again; without EditMode or
        // Copy every control is cleared.
        if (fromRow && field && !(Options.Copy && !link->Column->GSQL.isEmpty()))
            value = field->Value();
        if (link->Control)
            SetControlValue(link->Control, value);
    }
    if (!Options.EditMode)
        PresetSingleRowLookups();
    ApplyFixedColumn();
    if (OnGetValues)
        OnGetValues(DataSet);
}

void TEditController::BuildUniqueSets() {
    UniqueSets.clear();
    for (const QString& line : UniqueDefs) {
        TUnique set;
        for (const QString& name : line.split(u';')) {
            TMetaColumn* column = MetaTable ? MetaTable->FindColumn(name.trimmed()) : nullptr;
            TDataLink* link = column ? FindDataLink(column) : nullptr;
            // Names without a linked column are skipped and duplicates dropped; a set left empty
            // is kept but skipped by CheckUnique.
            if (link && std::find(set.begin(), set.end(), link) == set.end())
                set.push_back(link);
        }
        UniqueSets.push_back(std::move(set));
    }
}

void TEditController::ShowProblem(QWidget* control, const QString& text, bool showPage) const {
    if (showPage)
        ShowPageOf(control);
    ShowWarning(text);
    control->setFocus();
}

bool TEditController::CheckLink(const TDataLink& link) {
    QWidget* control = link.Control;
    if (!control)
        return true;
    const TMetaColumn& column = *link.Column;
    const QVariant value = GetControlValue(control);
    const QString caption = u'"' + column.LocalName + u'"';
    // GSQL columns are exempt, as their value is generated when left empty.
    if (column.Required && column.GSQL.isEmpty() && IsEmptyValue(value)) {
        ShowProblem(control, QStringLiteral("Заполните поле ") + caption + u'!', true);
        return false;
    }
    auto* date = qobject_cast<TDateTimeEdit*>(control);
    if (!IsEmptyValue(value)) {
        bool below = false;
        bool above = false;
        QString minText;
        QString maxText;
        if (date) {
            const std::optional<QDateTime> min = DateBound(column.MinValue);
            const std::optional<QDateTime> max = DateBound(column.MaxValue);
            const QDateTime moment = value.toDateTime();
            below = min && moment < *min;
            above = max && moment > *max;
            if (min)
                minText = FormatDateTime(QStringLiteral("dd.mm.yyyy"), *min);
            if (max)
                maxText = FormatDateTime(QStringLiteral("dd.mm.yyyy"), *max);
        } else if (bool isNumber = false; value.toDouble(&isNumber), isNumber) {
            const std::optional<double> min = NumberBound(column.MinValue);
            const std::optional<double> max = NumberBound(column.MaxValue);
            below = min && value.toDouble() < *min;
            above = max && value.toDouble() > *max;
            if (min)
                minText = FormatFloat(QStringLiteral(",0.##########"), *min);
            if (max)
                maxText = FormatFloat(QStringLiteral(",0.##########"), *max);
        }
        if (below || above) {
            QString text = QStringLiteral("Недопустимое значение поля ") + caption +
                           QStringLiteral("!\r\nЗначение должно быть");
            if (!minText.isEmpty())
                text += QStringLiteral(" больше ") + minText;
            if (!maxText.isEmpty())
                text += (minText.isEmpty() ? QStringLiteral(" меньше ")
                                           : QStringLiteral(" и меньше ")) +
                        maxText;
            ShowProblem(control, text, true);
            return false;
        }
    }
    // A date before ZeroDate reads as null in GetControlValue and skips the bounds above, so it is
    // caught here, unless a required check already reported it; the page is not switched.
    if (date && !date->IsEmpty() && date->dateTime().date() < ZeroDate) {
        ShowProblem(control, QStringLiteral("Неверная дата!"), false);
        return false;
    }
    return true;
}

bool TEditController::CheckValues() {
    // Sets are rebuilt on every check. The first failing link stops it, and OnCheckValues is
    // called with the unique check's result.
    BuildUniqueSets();
    for (const auto& link : DataLinks) {
        if (!CheckLink(*link))
            return false;
    }
    bool result = CheckUnique();
    if (OnCheckValues)
        OnCheckValues(DataSet, result);
    return result;
}

bool TEditController::CheckUnique() {
    for (const TUnique& set : UniqueSets) {
        // Counts non-deleted rows that equal every non-empty value of the set; empty values leave
        // their column out. With Code filled and Name empty, only [Code] is compared, but the
        // message names both. A set with no filled value is skipped.
        QString sql = QStringLiteral("select count(*) as cnt from ") + u'[' + MetaTable->Name +
                      u']' + QStringLiteral(" where ([Del] = 0 or [Del] is null) ");
        QString names;
        int conditions = 0;
        for (TDataLink* link : set) {
            if (!link->Control)
                continue;
            names += QStringLiteral("\r\n") + link->Column->LocalName;
            const QString literal = ValueToSQL(GetControlValue(link->Control));
            if (literal.isEmpty())
                continue;
            sql += QStringLiteral(" and (") + u'[' + link->Column->Name + u']' +
                   QStringLiteral(" = ") + literal + u')';
            ++conditions;
        }
        if (conditions == 0)
            continue;
        // When editing, the row itself is left out of the count.
        if (Options.EditMode)
            sql += QStringLiteral(" and [id] <> ") +
                   DataSet->FieldByName(QStringLiteral("id"))->AsString();
        TADOQuery query;
        query.SetParamCheck(false);
        query.SetConnection(ConnectInfo().Connection);
        query.SQL().SetText(sql);
        query.Open();
        if (query.FieldByName(QStringLiteral("cnt"))->AsInteger() > 0) {
            ShowWarning(QStringLiteral("Уже существует строка с данными значениями следующих "
                                       "полей: ") +
                        names);
            return false;
        }
    }
    return true;
}

QString TEditController::ValueToSQL(const QVariant& value) const {
    // Integers become digits, floats get a decimal point, dates take the connection's literal form
    // and text is quoted. Any other type, a check box's bool among them, gives empty text and
    // drops its column from the unique check.
    if (IsEmptyValue(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return FloatToStr(value.toDouble()).replace(u',', u'.');
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FormatDateLiteral(Options.ConnectionIndex, value.toDateTime());
    case QMetaType::QString:
        return QuotedStr(value.toString());
    default:
        return {};
    }
}

namespace {

void Stamp(TDataSet& dataSet, const QString& name, const QVariant& value) {
    TField* field = dataSet.FindField(name);
    if (field && !field->ReadOnly())
        field->SetValue(value);
}

// Re-enables the dataset's controls even when Post or a handler throws.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet& dataSet) : dataSet_(dataSet) {
        dataSet_.DisableControls();
    }
    ~TControlsDisabled() { dataSet_.EnableControls(); }

private:
    TDataSet& dataSet_;
};

} // namespace

void TEditController::StampChangedRow(const TMetaTable& table, TDataSet& dataSet, bool edited) {
    // PostValues writes only changed values, so an edit that changed nothing gets no history row
    // and no editor stamp.
    if (!dataSet.Modified())
        return;
    // Before the post, so that the history receives the stored version.
    if (edited && table.HaveHistory)
        WriteHistoryRow(table.Id, dataSet.FieldByName(table.IdFieldName)->AsInteger());
    Stamp(dataSet, QStringLiteral("Editor"), ConnectInfo().UserId);
    Stamp(dataSet, QStringLiteral("DateEdit"), QDateTime::currentDateTime());
}

void TEditController::PostValues() {
    TControlsDisabled disabled(*DataSet);
    if (Options.EditMode)
        DataSet->Edit();
    else
        DataSet->Append();
    for (const auto& link : DataLinks) {
        TField* field = link->Control ? DataSet->FindField(link->Column->Name) : nullptr;
        const QVariant value = field ? GetControlValue(link->Control) : QVariant();
        // Only differing values are written, so an untouched row stays unmodified.
        if (field && !SameValue(field->Value(), value))
            field->SetValue(value);
    }
    if (!Options.FixedColumn.isEmpty() && Options.FixedValue != -1) {
        TField* field = DataSet->FindField(Options.FixedColumn);
        if (field && !SameValue(field->Value(), Options.FixedValue))
            field->SetValue(Options.FixedValue);
    }
    StampChangedRow(*MetaTable, *DataSet, Options.EditMode);
    if (!Options.EditMode) {
        Stamp(*DataSet, QStringLiteral("Creator"), ConnectInfo().UserId);
        Stamp(*DataSet, QStringLiteral("DateCreate"), QDateTime::currentDateTime());
    }
    // A ParentID of 0 means no parent.
    if (Options.ParentID != 0)
        Stamp(*DataSet, MetaTable->ParentIdFieldName, Options.ParentID);
    if (OnUpdate)
        OnUpdate(DataSet);
    // OnBeforePost can withhold the post; nothing here cancels the edit then, so the dataset stays
    // in edit or insert state.
    bool apply = true;
    if (OnBeforePost)
        OnBeforePost(DataSet, apply);
    if (apply) {
        DataSet->Post();
        if (OnAfterPost)
            OnAfterPost(DataSet);
    }
}

bool TEditController::ExecGSQL() {
    bool ran = false;
    for (const auto& link : DataLinks) {
        // Runs only for GSQL columns whose control is empty. Every '?' becomes the row's id, so
        // "... where id = ?" for row 42 runs "... where id = 42" on the current database's
        // connection.
        if (link->Column->GSQL.isEmpty() || !IsEmptyValue(GetControlValue(link->Control)))
            continue;
        const QString id = DataSet->FieldByName(QStringLiteral("id"))->AsString();
        TADOConnection* connection = ConnectInfo().ConnectionOf(ConnectInfo().CurrentDatabaseId);
        connection->Execute(QString(link->Column->GSQL).replace(u'?', id));
        ran = true;
    }
    return ran;
}
