// The money journal's select as its register browser writes it.
#pragma once

// 15 columns, four joins, every live row; with the source account the
// account's name is joined in as a 16th column, as the money journal shows it.
const char* MoneyJournalSql(bool withSourceAccount = false);
