#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL cluster: started on a Unix socket in a
# temporary folder, its connection string in TESSLY_CLOUD_PG, stopped and removed after.
# The server refuses to run as root, so as root the cluster runs as Debian's postgres user.
# Without PostgreSQL installed the command runs alone (its PostgreSQL tests skip).
#   scripts/pg-test.sh ctest --preset release
set -uo pipefail
bin=/usr/lib/postgresql/15/bin
if [ ! -x "$bin/initdb" ]; then
  echo "pg-test: PostgreSQL 15 is not installed; running without it" >&2
  exec "$@"
fi
dir=$(mktemp -d /tmp/tessly-pg.XXXXXX)
port=$((20000 + RANDOM % 20000))
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then su postgres -s /bin/sh -c "$1"; else sh -c "$1"; fi
}
[ "$(id -u)" -eq 0 ] && chown postgres "$dir"
chmod 700 "$dir"
stop() {
  as_owner "$bin/pg_ctl -D '$dir/data' -m fast stop" >/dev/null 2>&1
  rm -rf "$dir"
}
trap stop EXIT
if ! as_owner "$bin/initdb -D '$dir/data' -A trust -U postgres" >"$dir/initdb.log" 2>&1 ||
   ! as_owner "$bin/pg_ctl -D '$dir/data' -o '-p $port -k $dir -c listen_addresses= -c fsync=off -c max_connections=400' -l '$dir/log' -w start" >/dev/null; then
  echo "pg-test: could not start PostgreSQL; running without it, and failing after:" >&2
  cat "$dir/initdb.log" "$dir/log" >&2 2>/dev/null
  "$@"
  exit 1
fi
export TESSLY_CLOUD_PG="host=$dir port=$port user=postgres dbname=postgres"
"$@"
