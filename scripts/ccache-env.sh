# The compiler cache, sourced by the build scripts with $here set to the clone. The cache itself lies where ccache
# keeps it for the user (~/.cache/ccache, or CCACHE_DIR when set), outside the clone, so that a second clone on the
# same machine reuses it. Paths under the clone enter the hash relative to it (base directory) and the build
# folder's path not at all, so that the second clone's compiles hit; debug line tables of a hit then name the
# folder of the clone that compiled it first. Values already set in the environment win.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
