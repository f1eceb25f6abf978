// Schema migrations, the same SQL for SQLite and PostgreSQL, applied in order at start-up
// inside one transaction that holds the schema lock; each applied version is recorded in
// schema_migrations, so starting twice (or two servers at once) applies each exactly once.
#pragma once

#include "SqlConnection.h"

namespace quenvar {

class Migrations {
public:
    // Returns the schema version now in force.
    static int64_t apply(SqlConnection& conn, int64_t nowMs);
    static int64_t latestVersion();
};

} // namespace quenvar
