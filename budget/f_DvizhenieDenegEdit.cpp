/*
 * Builds and runs the editor of one money movement. The constructor lays out the article tree
 * beside the value boxes, binds columns to controls and routes the edit controller's check, update
 * and after-post hooks here. On first show a new row gets today's date and the remembered account
 * in the box its type's direction uses, while an edited row focuses its article in the tree.
 * Changing the type restricts the tree to the type's article subtree, enables boxes by direction
 * and moves a held account between them. Saving clears disabled boxes and checks the accounts, and
 * closing stores the account in use.
 */
#include "budget/f_DvizhenieDenegEdit.h"

#include "browsers/browser_class.h"
#include "budget/f_GroupBudget.h"
#include "connect/Connect.h"
#include "connect/program_settings.h"
#include "edit/DictionaryLookup.h"
#include "edit/EditController.h"
#include "meta/BaseClasses.h"
#include "meta/meta_query.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_set.h"
#include "platform/settings/reg_values.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/number_edit.h"
#include "platform/widgets/window_utils.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>

namespace {

const QString kClassName = QStringLiteral("TFormDvizhenieDenegEdit");
const QString kDefaultAccount = QStringLiteral("DefaultAccountID");

// An invalid, null or empty-text value counts as empty, so a box cleared to QVariant() and one
// holding an empty string are treated alike.
bool Empty(const QVariant& value) {
    return value.isNull() || !value.isValid() || value.toString().isEmpty();
}

// An account box's account; an empty box (and the id 0) count as 0.
int AccountOf(const TDictionaryLookup* box) {
    // A key that toInt cannot read as an integer also gives 0, so an empty box, an id of 0 and an
    // unreadable key all mean no account.
    return Empty(box->KeyValue()) ? 0 : box->KeyValue().toInt();
}

void SetBox(TDictionaryLookup* box, const QVariant& value) {
    // An empty value is written as QVariant() rather than as an empty string, so every cleared box
    // holds the same value.
    box->SetKeyValue(Empty(value) ? QVariant() : value);
}

} // namespace

TFormDvizhenieDenegEdit::TFormDvizhenieDenegEdit(QWidget* owner) : TFormEditTemplate(owner) {
    setObjectName(QStringLiteral("FormDvizhenieDenegEdit"));
    setWindowTitle(QStringLiteral("Деньги редактирование"));
    btnOK->setText(QStringLiteral("Сохранить и выйти"));
    btnCancel->setText(QStringLiteral("Выход"));
    BuildControls();
    // Each entry is "column;control", pairing a dataset column with a control's object name;
    // GroupBudget_ID is paired with x, which names no control built here, and its value is written
    // by EditControllerUpdate.
    EditController->DataLinkDefs = {QStringLiteral("Date;edDate"),
                                    QStringLiteral("Summa;edSumma"),
                                    QStringLiteral("Currency_ID;cbCurrent_ID"),
                                    QStringLiteral("GroupBudget_ID;x"),
                                    QStringLiteral("TypeOper_ID;cbTypeOper_ID"),
                                    QStringLiteral("Comment;edComment"),
                                    QStringLiteral("People_ID;cbPeople"),
                                    QStringLiteral("AccountFrom;cbAccountFrom"),
                                    QStringLiteral("AccountTo;cbAccountTo")};
    // The controller calls back into this form to check values before a post, to write the article
    // on update and to refresh the record after a post.
    EditController->OnCheckValues = [this](TDataSet* dataSet, bool& apply) {
        EditControllerCheckValues(dataSet, apply);
    };
    EditController->OnUpdate = [this](TDataSet* dataSet) { EditControllerUpdate(dataSet); };
    EditController->OnAfterPost = [this](TDataSet* dataSet) { EditControllerAfterPost(dataSet); };
    // FormCreate embeds the tree into pnlGroupBudget, so it has to run after BuildControls has
    // made that panel.
    FormCreate();
}

TFormDvizhenieDenegEdit::~TFormDvizhenieDenegEdit() = default;

// The article tree on the left half, the values on the right.
void TFormDvizhenieDenegEdit::BuildControls() {
    resize(820, 460);
    auto* layout = new QHBoxLayout(sbMain);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* splitter = new QSplitter(Qt::Horizontal, sbMain);
    layout->addWidget(splitter);
    pnlGroupBudget = new QWidget(splitter);
    pnlGroupBudget->setObjectName(QStringLiteral("pnlGroupBudget"));
    pnlGroupBudget->setAccessibleName(QStringLiteral("Группы бюджета"));
    pnlGroupBudget->setMinimumWidth(240);
    auto* values = new QWidget(splitter);
    auto* grid = new QGridLayout(values);
    grid->setContentsMargins(8, 0, 0, 0);
    splitter->addWidget(pnlGroupBudget);
    splitter->addWidget(values);
    values->setMinimumWidth(340);
    // The tree starts with 460 pixels and the values with 360.
    splitter->setSizes({460, 360});

    auto lookup = [values](const char* name, const QString& localName, const QString& caption) {
        auto* box = new TDictionaryLookup(values);
        box->setObjectName(QLatin1String(name));
        box->LocalName = localName;
        box->setAccessibleName(caption);
        box->ComboBox()->setAccessibleName(caption);
        box->SetBrowseButtonShown(true);
        return box;
    };
    // Each label is kept with its caption, including the & that gives its key, so that PrepareEdit
    // can put the caption back.
    auto label = [this, values](const char* name, const QString& caption, QWidget* buddy) {
        auto* text = new QLabel(caption, values);
        text->setObjectName(QLatin1String(name));
        text->setBuddy(buddy);
        captions_.emplace_back(text, caption);
        return text;
    };
    cbTypeOper_ID =
        lookup("cbTypeOper_ID", QStringLiteral("TypeOper"), QStringLiteral("Тип операции"));
    // Only types with Del = 0 are offered; GroupBudget_ID and PlusMinus are selected so that
    // TypeValue can read a type's article and direction from this list query.
    cbTypeOper_ID->OnGetSQL = [](TDictionaryLookup*, QString& sql) {
        sql = QStringLiteral("SELECT t.id, t.Del, t.Name, t.GroupBudget_ID, PlusMinus FROM "
                             "TypeOper AS T WHERE t.Del = 0");
    };
    cbTypeOper_ID->OnChange = [this] { cbTypeOper_IDKeyValueChanged(); };
    edSumma = new TNumberEdit(values);
    edSumma->setObjectName(QStringLiteral("edSumma"));
    edSumma->setAccessibleName(QStringLiteral("Сумма"));
    edSumma->Editor()->setAccessibleName(QStringLiteral("Сумма"));
    cbCurrent_ID = lookup("cbCurrent_ID", QStringLiteral("Currency"), QStringLiteral("Валюта"));
    edDate = new TDateTimeEdit(values);
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->setAccessibleName(QStringLiteral("Дата"));
    cbPeople = lookup("cbPeople", QStringLiteral("People"), QStringLiteral("Кто/Кому"));
    cbAccountFrom =
        lookup("cbAccountFrom", QStringLiteral("Account"), QStringLiteral("Счет (откуда)"));
    cbAccountTo = lookup("cbAccountTo", QStringLiteral("Account"), QStringLiteral("Счет (куда)"));
    edComment = new QPlainTextEdit(values);
    edComment->setObjectName(QStringLiteral("edComment"));
    edComment->setAccessibleName(QStringLiteral("Комментарий"));
    edComment->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edComment->setTabChangesFocus(true);

    // The type spans both columns; the sum and currency share a row, with their labels in the row
    // above; the comment's row takes the stretch, so any extra height goes to it.
    int row = 0;
    grid->addWidget(label("lbTypeOper_ID", QStringLiteral("&Тип операции"), cbTypeOper_ID), row++,
                    0, 1, 2);
    grid->addWidget(cbTypeOper_ID, row++, 0, 1, 2);
    grid->addWidget(label("lbSumma", QStringLiteral("С&умма"), edSumma), row, 0);
    grid->addWidget(label("lbCurrent_ID", QStringLiteral("&Валюта"), cbCurrent_ID), row++, 1);
    grid->addWidget(edSumma, row, 0);
    grid->addWidget(cbCurrent_ID, row++, 1);
    grid->addWidget(label("lbDate", QStringLiteral("&Дата"), edDate), row++, 0, 1, 2);
    grid->addWidget(edDate, row++, 0, 1, 2);
    lbPeople = label("lbPeople", QStringLiteral("&Кто/Кому"), cbPeople);
    grid->addWidget(lbPeople, row++, 0, 1, 2);
    grid->addWidget(cbPeople, row++, 0, 1, 2);
    lbAccountFrom = label("lbAccountFrom", QStringLiteral("Счет (&откуда)"), cbAccountFrom);
    grid->addWidget(lbAccountFrom, row++, 0, 1, 2);
    grid->addWidget(cbAccountFrom, row++, 0, 1, 2);
    lbAccountTo = label("lbAccountTo", QStringLiteral("Счет (&куда)"), cbAccountTo);
    grid->addWidget(lbAccountTo, row++, 0, 1, 2);
    grid->addWidget(cbAccountTo, row++, 0, 1, 2);
    grid->addWidget(label("lbComment", QStringLiteral("Ко&мментарий"), edComment), row++, 0, 1, 2);
    grid->addWidget(edComment, row, 0, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

// The articles of the type to choose from, in a tree of their own.
void TFormDvizhenieDenegEdit::FormCreate() {
    // The cast yields nullptr when the opened browser is not a TFormGroupBudget; then the form
    // works on without the tree, and every later use checks GroupBudget first.
    GroupBudget = qobject_cast<TFormGroupBudget*>(
        OpenEmbeddedBrowser(QStringLiteral("GroupBudget"), nullptr, pnlGroupBudget, QString()));
    if (!GroupBudget)
        return;
    // Inside the editor the browser's bottom panel is hidden, and its toolbar is shown and
    // enabled.
    GroupBudget->panBottom->hide();
    GroupBudget->tbxTool->show();
    GroupBudget->tbxTool->setEnabled(true);
}

void TFormDvizhenieDenegEdit::PrepareEdit(int mode, TDataSet* dataSet, int databaseIndex,
                                          int fixedValue, const QString& fixedColumn,
                                          const QVariant& parentId) {
    TFormEditTemplate::PrepareEdit(mode, dataSet, databaseIndex, fixedValue, fixedColumn, parentId);
    // The title is set again after the base call, so that this title is the one shown.
    setWindowTitle(QStringLiteral("Деньги редактирование"));
    // The controller captions the labels by the columns' names; these keep
    // the window's own words and their keys.
    for (const auto& [label, caption] : captions_)
        label->setText(caption);
}

void TFormDvizhenieDenegEdit::PresetNewOperation(int typeId, int currencyId) {
    // Called before the window shows, so that FormShow can put the remembered account into the box
    // this type's direction uses.
    EditController->SetControlValue(cbTypeOper_ID, typeId);
    EditController->SetControlValue(cbCurrent_ID, currencyId);
}

void TFormDvizhenieDenegEdit::showEvent(QShowEvent* event) {
    TFormEditTemplate::showEvent(event);
    // shown_ limits FormShow to the first show; later shows of the same window skip it.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormDvizhenieDenegEdit::FormShow() {
    // An edited row keeps its values; only the tree's focus moves to its stored article, and only
    // when that column exists and is not null.
    if (EditController->Options.EditMode) {
        const TField* article =
            EditController->DataSet
                ? EditController->DataSet->FindField(QStringLiteral("GroupBudget_ID"))
                : nullptr;
        if (GroupBudget && article && !article->IsNull())
            GroupBudget->tlMain->FocusKey(article->AsInteger());
        return;
    }
    // A new row starts today at midnight.
    edDate->SetValue(QDateTime(QDate::currentDate(), QTime()));
    // A stored 0, or no value stored, means no account, and with no type chosen nothing is placed.
    // Example: a stored 7 with an expense type (-1) puts 7 into the source box; with an income or
    // transfer type it goes into the destination box.
    const int account = ReadRegInt(HKEY_CURRENT_USER, SettingsKey(), kDefaultAccount, 0);
    const std::optional<int> sign = PlusMinus();
    if (!sign)
        return;
    EditController->SetControlValue(*sign == -1 ? cbAccountFrom : cbAccountTo,
                                    account == 0 ? QVariant() : QVariant(account));
}

QString TFormDvizhenieDenegEdit::SettingsKey() {
    return ProgramSettingsKey + QStringLiteral("\\Forms\\FormDvizhenieDenegEdit");
}

QVariant TFormDvizhenieDenegEdit::TypeValue(const QString& field) const {
    // Finds the chosen type's row by locating its id in the type box's list query and reads the
    // column there. It returns an empty QVariant when no type is chosen, the box or its list is
    // inactive, or the id is not found.
    const QVariant type = cbTypeOper_ID->KeyValue();
    TADOQuery& list = cbTypeOper_ID->ListQuery();
    if (Empty(type) || !cbTypeOper_ID->Active() || !list.Active() ||
        !list.Locate(QStringLiteral("id"), type))
        return {};
    return list.FieldByName(field)->Value();
}

std::optional<int> TFormDvizhenieDenegEdit::PlusMinus() const {
    // Example: a PlusMinus of -1 gives -1, while a null PlusMinus or no type gives nullopt, so
    // callers can tell no direction from a transfer's 0.
    const QVariant sign = TypeValue(QStringLiteral("PlusMinus"));
    if (Empty(sign))
        return std::nullopt;
    return sign.toInt();
}

// The article and its descendants, level by level.
QString TFormDvizhenieDenegEdit::TypeSubtree(int article) const {
    // Breadth-first: each pass selects the children of the last level's ids and keeps the new
    // ones. Example: article 3 with children 8 and 9, where 9 has child 12, gives "3, 8, 9, 12"
    // after three queries, the last of which returns no rows.
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(ConnectInfo().ConnectionOf(EditController->Options.ConnectionIndex));
    QStringList all{QString::number(article)};
    QStringList level = all;
    while (!level.isEmpty()) {
        OpenQueryText(query, QStringLiteral("SELECT Id FROM GroupBudget WHERE Parent_ID IN (%1) ")
                                 .arg(level.join(QStringLiteral(", "))));
        level.clear();
        for (query.First(); !query.Eof(); query.Next()) {
            const QString child = query.Fields().front()->AsString();
            if (!all.contains(child)) // a loop of parents must not run forever
                level << child;
        }
        all << level;
    }
    return all.join(QStringLiteral(", "));
}

void TFormDvizhenieDenegEdit::RestrictArticles() {
    // ExtraCondition is replaced with an AND clause on the main table's alias, for the example
    // above "<alias>.id in (3, 8, 9, 12)", and then the tree reloads. Without a tree or a type
    // article, the earlier condition stays in place.
    const QVariant article = TypeValue(QStringLiteral("GroupBudget_ID"));
    if (!GroupBudget || Empty(article) || !GroupBudget->MainTable())
        return;
    GroupBudget->ExtraCondition =
        QStringLiteral(" AND ") + GroupBudget->MainTable()->GetAliasRef() +
        QStringLiteral(".id in (") + TypeSubtree(article.toInt()) + QStringLiteral(") ");
    GroupBudget->RefreshData();
}

void TFormDvizhenieDenegEdit::cbTypeOper_IDKeyValueChanged() {
    // With no type nothing changes. An income (1) enables only the destination box, an expense
    // (-1) only the source box, and a transfer (0) both; the counterparty box is off only for a
    // transfer, and each label follows its box.
    const std::optional<int> sign = PlusMinus();
    if (!sign)
        return;
    RestrictArticles();
    cbAccountTo->setEnabled(*sign == 0 || *sign == 1);
    cbAccountFrom->setEnabled(*sign == -1 || *sign == 0);
    cbPeople->setEnabled(*sign != 0);
    lbAccountTo->setEnabled(cbAccountTo->isEnabled());
    lbAccountFrom->setEnabled(cbAccountFrom->isEnabled());
    lbPeople->setEnabled(cbPeople->isEnabled());
    // Until the window is visible, the account boxes keep the values they were given.
    if (!isVisible())
        return;
    // An account moves only from a box that holds one: a change between two
    // expense types keeps the source account.
    const bool from = cbAccountFrom->isEnabled();
    const bool to = cbAccountTo->isEnabled();
    // Example: going from an expense with source 5 to an income moves 5 to the destination and
    // clears the source; going from an income to a transfer copies the destination into the
    // source, leaving both on one account until the user changes one.
    if (!from && to && !Empty(cbAccountFrom->KeyValue())) {
        SetBox(cbAccountTo, cbAccountFrom->KeyValue());
        SetBox(cbAccountFrom, QVariant());
    } else if (from && !to && !Empty(cbAccountTo->KeyValue())) {
        SetBox(cbAccountFrom, cbAccountTo->KeyValue());
        SetBox(cbAccountTo, QVariant());
    } else if (from && to && !Empty(cbAccountTo->KeyValue())) {
        SetBox(cbAccountFrom, cbAccountTo->KeyValue());
    }
}

void TFormDvizhenieDenegEdit::EditControllerCheckValues(TDataSet*, bool& apply) {
    // apply stays false on every early return, so the row is not posted.
    apply = false;
    // Disabled boxes are cleared first, so a value the type's direction hides is never saved; then
    // an account of 0 is cleared as well, making 0 and empty the same before the checks.
    for (TDictionaryLookup* box : {cbPeople, cbAccountFrom, cbAccountTo})
        if (!box->isEnabled())
            SetBox(box, QVariant());
    for (TDictionaryLookup* box : {cbAccountFrom, cbAccountTo})
        if (AccountOf(box) == 0)
            SetBox(box, QVariant());
    const int from = AccountOf(cbAccountFrom);
    const int to = AccountOf(cbAccountTo);
    // Focus goes to the box that the direction enables, trying the destination first.
    if (from == 0 && to == 0) {
        ShowInfo(QStringLiteral("Введите счёт."));
        if (cbAccountTo->isEnabled())
            cbAccountTo->setFocus();
        else if (cbAccountFrom->isEnabled())
            cbAccountFrom->setFocus();
        return;
    }
    // Comparing the optional with 0 is true only for a transfer, since no type compares unequal. A
    // transfer needs both accounts and they must differ; each message names the type by its Name
    // column.
    if (PlusMinus() == 0) {
        const QString operation =
            QStringLiteral("Для операции \"") + TypeValue(QStringLiteral("Name")).toString() + u'"';
        if (from == 0 || to == 0) {
            ShowWarning(operation + QStringLiteral(" необходимо указать оба счета!"));
            return;
        }
        if (from == to) {
            ShowWarning(operation + QStringLiteral(" нельзя указывать два одинаковых счета!"));
            return;
        }
    }
    apply = true;
}

// The article focused in the tree; without one, the type's own article, so
// that a row never goes without an article.
void TFormDvizhenieDenegEdit::EditControllerUpdate(TDataSet* dataSet) {
    // GroupBudget_ID is written only when an article is found; otherwise the field keeps the value
    // it had.
    QVariant article = GroupBudget ? GroupBudget->tlMain->FocusedKey() : QVariant();
    if (Empty(article))
        article = TypeValue(QStringLiteral("GroupBudget_ID"));
    if (!Empty(article))
        dataSet->FieldByName(QStringLiteral("GroupBudget_ID"))->SetValue(article.toInt());
}

// The journal shows the row's calculated columns as the database has them.
void TFormDvizhenieDenegEdit::EditControllerAfterPost(TDataSet* dataSet) {
    dataSet->RefreshRecord();
}

// A series of similar operations: the date, type, currency and accounts stay.
void TFormDvizhenieDenegEdit::SaveAndNew() {
    // The values are read before the base call and put back after it; the accounts are set last,
    // after the type, so they end up as they were saved.
    const QVariant date = edDate->Value();
    const QVariant type = cbTypeOper_ID->KeyValue();
    const QVariant currency = cbCurrent_ID->KeyValue();
    const QVariant from = cbAccountFrom->KeyValue();
    const QVariant to = cbAccountTo->KeyValue();
    TFormEditTemplate::SaveAndNew();
    edDate->SetValue(date);
    EditController->SetControlValue(cbTypeOper_ID, type);
    EditController->SetControlValue(cbCurrent_ID, currency);
    SetBox(cbAccountFrom, from);
    SetBox(cbAccountTo, to);
}

void TFormDvizhenieDenegEdit::ArrangeTabOrder() {
    // setTabOrder is chained pairwise in list order, from the type box to the article tree panel.
    QWidget* previous = nullptr;
    for (QWidget* control :
         std::initializer_list<QWidget*>{cbTypeOper_ID, edSumma, cbCurrent_ID, edDate, cbPeople,
                                         cbAccountFrom, cbAccountTo, edComment, pnlGroupBudget}) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

void TFormDvizhenieDenegEdit::done(int result) {
    // The account is stored before the base done on every result, cancel included.
    FormClose();
    TFormEditTemplate::done(result);
}

void TFormDvizhenieDenegEdit::FormClose() {
    // The source account is preferred whenever its box is enabled, so a transfer remembers its
    // source. With neither box enabled 0 is written, which FormShow reads as no account.
    const int account = cbAccountFrom->isEnabled() ? AccountOf(cbAccountFrom)
                        : cbAccountTo->isEnabled() ? AccountOf(cbAccountTo)
                                                   : 0;
    WriteRegInt(HKEY_CURRENT_USER, SettingsKey(), kDefaultAccount, account);
}

void RegisterDvizhenieDenegEdit() {
    // Each request creates a new editor with no owner.
    RegisterEditFormClass(kClassName, [] { return std::make_unique<TFormDvizhenieDenegEdit>(); });
}
