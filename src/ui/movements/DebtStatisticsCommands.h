#pragma once

class ShellActions;

// "客户欠款还款统计" and "供货商欠款还款统计" of the statistics menu (and the
// statistics pages' buttons, which trigger the same actions): the statistics
// right, then the debt statistics window of the kind.
void wireDebtStatistics(ShellActions &window);
