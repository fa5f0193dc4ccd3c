#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

// The statements of the product lookups. A product is a distinct combination
// of the four key columns of the purchases (yprk); there is no product table.
namespace ProductLookup {

struct Product {
    QString productClass; // 商品大类
    QString name;         // 商品名称
    QString spec;         // 商品规格
    QString code;         // 商品编码
    bool operator==(const Product &) const = default;
};

// A statement for the lookups' grid, columns 商品大类, 商品名称, 商品规格, 商品编码.
struct GridQuery {
    QString sql;
    QVariantList binds;
};

// Every product.
GridQuery allProducts();
// The products whose class, name, spec or code contains text.
GridQuery fuzzySearch(const QString &text);
// The products whose class contains typed.productClass and whose name, spec and
// code contain theirs (an empty text matches everything).
GridQuery combinedSearch(const Product &typed);

// The class, name and spec combinations stored with a code (without regard to
// case, as codes compare everywhere), the code itself filled in as stored.
QList<Product> productsOfCode(const QString &code);

}
