// A year of a family's budget for a new database, so that a newcomer sees a
// filled program: salary and other incomes, groceries, utilities, transport,
// transfers between a card, cash and a savings account, a debt lent and
// repaid, and three currencies with daily rates. The same last day always
// gives the same rows.
#pragma once

class QDate;

namespace jet {
class Database;
}

// Adds the year ending on lastDay to a database holding the fixed rows, in
// one transaction.
void FillDemoData(jet::Database& database, const QDate& lastDay);
