// Row accessors and the engine choice by database URL.
#include "SqlConnection.h"

#include "PostgresConnection.h"
#include "SqliteConnection.h"

#include <cstdlib>

namespace quenvar {

// Converts a row's cells to the type asked for and picks the database engine by the URL's prefix.
// The accessors turn null into 0 or an empty string, so a caller cannot tell these apart. A column
// past the row's end throws std::out_of_range.
int64_t SqlRow::i64(size_t column) const {
    const SqlValue& v = values.at(column);
    if (auto p = std::get_if<int64_t>(&v)) return *p;
    // Drops the fraction: 2.9 gives 2, -2.9 gives -2.
    if (auto p = std::get_if<double>(&v)) return int64_t(*p);
    // Text without leading digits gives 0.
    if (auto p = std::get_if<std::string>(&v)) return std::strtoll(p->c_str(), nullptr, 10);
    return 0;
}

double SqlRow::f64(size_t column) const {
    const SqlValue& v = values.at(column);
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return double(*p);
    if (auto p = std::get_if<std::string>(&v)) return std::strtod(p->c_str(), nullptr);
    return 0;
}

std::string SqlRow::str(size_t column) const {
    const SqlValue& v = values.at(column);
    if (auto p = std::get_if<std::string>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
    // Six decimals: 0.5 becomes "0.500000".
    if (auto p = std::get_if<double>(&v)) return std::to_string(*p);
    return {};
}

bool isPostgresUrl(const std::string& url) {
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

// The prefix is 7 characters long, so a bare "sqlite:" without a path is refused.
bool isSqliteUrl(const std::string& url) { return url.rfind("sqlite:", 0) == 0 && url.size() > 7; }

std::unique_ptr<SqlConnection> openSqlConnection(const std::string& url) {
    if (isSqliteUrl(url)) return std::make_unique<SqliteConnection>(url.substr(7));
    if (isPostgresUrl(url)) return std::make_unique<PostgresConnection>(url);
    throw SqlError("unknown database URL (expected sqlite:PATH or postgresql://...)", false, false);
}

} // namespace quenvar
