#pragma once

#include <memory>
#include <string>

#include "station_identity.h"
#include "station_log.h"

namespace q470 {

// Whether `target` (the --log value) names a database rather than a file: a postgresql:// or
// postgres:// URI, or libpq's "keyword=value ..." form (it starts with a word and an equals sign; a file
// of such a name is written "./host=x").
bool IsDatabaseTarget(const std::string& target);

// `target` as it may be shown to people: a database's password (and a client key's) replaced by "***",
// whether given as postgresql://user:password@host or as password=...; a file name as it is.
std::string MaskedTarget(const std::string& target);

// The record `target` names, opened for `access`: a PostgreSQL database that several stations share
// (IsDatabaseTarget), otherwise an SQLite file; an empty target is the default file (DefaultLogPath). A
// station writing to a database keeps its journal in the folder of the default file. Nothing, with
// `error` set, when it cannot be used so.
std::unique_ptr<StationLog> OpenStationLog(const std::string& target, const StationIdentity& identity, LogAccess access,
                                           LogError& error);

}  // namespace q470
