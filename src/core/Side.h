#pragma once

// Which half of the books a page, list, window or statement works on: the
// purchases (yprk, suppliers, 入库) or the sales (ypck, customers, 出库).
enum class Side { Purchases, Sales };
