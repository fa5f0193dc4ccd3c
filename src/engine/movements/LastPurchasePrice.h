#pragma once
#include <QString>
#include <optional>

// The latest unit price at which a product (code and spec) was bought, returns
// never counted. Latest means by movement date, then by entry order.
namespace LastPurchasePrice {

std::optional<double> fromSupplier(const QString &code, const QString &spec, const QString &supplier);
// Purchases entered without a supplier.
std::optional<double> withoutSupplier(const QString &code, const QString &spec);
std::optional<double> fromAnyone(const QString &code, const QString &spec);

// The three in order: this supplier, then no supplier, then anyone.
std::optional<double> find(const QString &code, const QString &spec, const QString &supplier);

}
