/* The budget tables of a new database. Relations are not enforced: the
   clean-up deletes parent rows before their children. */
CREATE TABLE DvizhenieDeneg (id COUNTER PRIMARY KEY, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, [Date] DATETIME, Summa CURRENCY, Currency_ID LONG, TypeOper_ID LONG, GroupBudget_ID LONG, People_ID LONG, AccountFrom LONG, AccountTo LONG, Comment MEMO)
GO
CREATE TABLE TypeOper (id COUNTER PRIMARY KEY, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, Name TEXT(50), PlusMinus LONG, GroupBudget_ID LONG)
GO
CREATE TABLE GroupBudget (id COUNTER PRIMARY KEY, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, Parent_ID LONG, Name TEXT(50), Ord LONG)
GO
CREATE TABLE Account (id COUNTER PRIMARY KEY, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, Name TEXT(255))
GO
CREATE TABLE People (id COUNTER PRIMARY KEY, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, Name TEXT(255))
GO
CREATE TABLE Currency (id COUNTER PRIMARY KEY, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, Name TEXT(100), cb_id TEXT(20))
GO
CREATE TABLE Course (id COUNTER PRIMARY KEY, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, Currency_ID LONG, [Date] DATETIME, Course DOUBLE)
GO
CREATE TABLE Events (id COUNTER PRIMARY KEY, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, [Date] DATETIME, Name TEXT(255), Note MEMO, TypeEvent_ID LONG)
GO
CREATE TABLE TypeEvent (id COUNTER PRIMARY KEY, Creator LONG, DateCreate DATETIME, Editor LONG, DateEdit DATETIME, del BIT, Name TEXT(50))
GO
CREATE INDEX DateIndex ON DvizhenieDeneg ([Date])
GO
CREATE INDEX GroupBudgetIndex ON DvizhenieDeneg (GroupBudget_ID)
GO
CREATE INDEX CurrencyIndex ON DvizhenieDeneg (Currency_ID)
GO
CREATE INDEX TypeOperIndex ON DvizhenieDeneg (TypeOper_ID)
GO
CREATE INDEX AccountFromIndex ON DvizhenieDeneg (AccountFrom)
GO
CREATE INDEX AccountToIndex ON DvizhenieDeneg (AccountTo)
GO
CREATE INDEX PeopleIndex ON DvizhenieDeneg (People_ID)
GO
CREATE INDEX CurrencyDateIndex ON Course (Currency_ID, [Date])
GO
CREATE INDEX ParentIndex ON GroupBudget (Parent_ID)
GO
CREATE INDEX DateIndex ON Events ([Date])
GO
INSERT INTO GroupBudget (id, Parent_ID, Name, Ord) VALUES (1, NULL, 'Доходы', 1)
GO
INSERT INTO GroupBudget (id, Parent_ID, Name, Ord) VALUES (2, NULL, 'Расходы', 2)
GO
INSERT INTO GroupBudget (id, Parent_ID, Name, Ord) VALUES (3, NULL, 'Перемещение', 3)
GO
INSERT INTO TypeOper (id, Name, PlusMinus, GroupBudget_ID) VALUES (1, 'Доход', 1, 1)
GO
INSERT INTO TypeOper (id, Name, PlusMinus, GroupBudget_ID) VALUES (2, 'Расход', -1, 2)
GO
INSERT INTO TypeOper (id, Name, PlusMinus, GroupBudget_ID) VALUES (3, 'Перемещение', 0, 3)
GO
INSERT INTO Currency (id, Name, cb_id) VALUES (12, 'Российский рубль', '')
GO
INSERT INTO TypeEvent (id, Name) VALUES (3, 'Событие')
