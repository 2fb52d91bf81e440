/*
 * Builds the money journal's select text once per variant and hands out pointers into
 * function-local statics, which stay valid for the rest of the program.
 */
#include "bench/support/journal_sql.h"

#include <string>

namespace {

std::string JournalSql(bool withSourceAccount) {
    const std::string sourceColumn =
        withSourceAccount ? "[Table_5].[Name] AS [AccountFrom*Name],\r\n" : "";
    // Each left join is nested in its own parentheses. The four joins open with four brackets, and
    // the source-account join adds a fifth opening bracket in front of them.
    const std::string sourceJoin =
        withSourceAccount
            ? " left join [Account] AS [Table_5] on [Table_5].id = [Table_0].[AccountFrom])\r\n"
            : "";
    // SummaCalc signs the sum by the operation type's PlusMinus, reading 0 as 1. Summa 100 with
    // PlusMinus -1 gives -100; with 0 it gives 100.
    return std::string(
               "select  [Table_0].ID,\r\n[Table_0].[Date] AS [Date],\r\n"
               "[Table_0].[Summa] AS [Summa],\r\n"
               "[Table_0].[Currency_ID] AS [Currency_ID],\r\n"
               "[Table_0].[TypeOper_ID] AS [TypeOper_ID],\r\n"
               "[Table_0].[GroupBudget_ID] AS [GroupBudget_ID],\r\n"
               "[Table_0].[People_ID] AS [People_ID],\r\n[Table_0].[Comment] AS [Comment],\r\n"
               "[Table_0].[Summa] * IIF([Table_3].PlusMinus=0, 1, [Table_3].PlusMinus) AS "
               "[SummaCalc],\r\n"
               "[Table_1].[Name] AS [Currency_ID*Name],\r\n"
               "[Table_2].[Name] AS [GroupBudget_ID*Name],\r\n"
               "[Table_3].[Name] AS [TypeOper_ID*Name],\r\n"
               "[Table_3].[PlusMinus] AS [TypeOper_ID*PlusMinus],\r\n"
               "[Table_4].[Name] AS [People_ID*Name],\r\n") +
           sourceColumn + "[Table_0].[Del] AS [Del]\r\n from \r\n\r\n" +
           (withSourceAccount ? "(" : "") +
           "(((([DvizhenieDeneg] [Table_0]\r\n"
           " left join [Currency] AS [Table_1] on [Table_1].id = [Table_0].[Currency_ID])\r\n"
           " left join [GroupBudget] AS [Table_2] on [Table_2].id = [Table_0].[GroupBudget_ID])\r\n"
           " left join [TypeOper] AS [Table_3] on [Table_3].id = [Table_0].[TypeOper_ID])\r\n"
           " left join [People] AS [Table_4] on [Table_4].id = [Table_0].[People_ID])\r\n" +
           sourceJoin + " where 'Filter'<>'' and  [Table_0].[Del] = 0";
}

} // namespace

const char* MoneyJournalSql(bool withSourceAccount) {
    // Both variants are built on the first call, whichever flag that call passes.
    static const std::string plain = JournalSql(false);
    static const std::string withAccount = JournalSql(true);
    return (withSourceAccount ? withAccount : plain).c_str();
}
