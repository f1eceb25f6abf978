# Sourced by the other scripts: the JDK (the one whose javac is installed), the source folder
# and the number of build jobs.
if [ -z "${JAVA_HOME:-}" ] || [ ! -x "${JAVA_HOME}/bin/javac" ]; then
  if javac_path="$(command -v javac)"; then
    JAVA_HOME="$(dirname "$(dirname "$(readlink -f "$javac_path")")")"
    export JAVA_HOME
  fi
fi
[ -n "${JAVA_HOME:-}" ] && export PATH="$JAVA_HOME/bin:$PATH"
QUENVAR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUENVAR_JOBS="$(nproc 2>/dev/null || echo 2)"

# quenvar_configure DIR: configures a build folder for playing. A new folder leaves the tests
# out (they need packages only scripts/install-deps.sh test installs); a folder configured
# before keeps its settings.
quenvar_configure() {
  if [ -f "$1/CMakeCache.txt" ]; then
    cmake -S "$QUENVAR_ROOT" -B "$1" >/dev/null
  else
    cmake -S "$QUENVAR_ROOT" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENVAR_BUILD_TESTS=OFF >/dev/null
  fi
}
