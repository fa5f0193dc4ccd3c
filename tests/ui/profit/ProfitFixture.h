#pragma once
#include <QDate>
#include <QString>

// A small shop in August 2026 (today is 15 August):
//   product A bought 10 for 50 on 2 August (5 a unit) and 10 for 80 on 1 July;
//   product B never bought.
//   Sales in August: 张 4 A for 40 (小王, paid 40); 张三 3 A for 36 and a
//   return of 1 A for -12 (超级用户, paid 36 and -12); 李 2 B for 30 (小王,
//   paid 20). In July: 张 1 A for 10 (小王).
//   张 is a customer in the partner table (phone 555-1); 张三 and 李 are not.
//   User 小王 has the name 王小二.
//   Repayments in August: a customer repayment of 100 handled by 小王, a
//   supplier repayment of 50 handled by 小李.
namespace ProfitFixture {
void buy(const QString &code, double qty, double total, const QString &date);
void sell(const QString &code, double qty, double total, double paid, const QString &date, const QString &customer,
          const QString &seller);
void repay(const QString &kind, double amount, const QString &date, const QString &handler);
void fill();
}
