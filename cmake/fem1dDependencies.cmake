# The solvers' libraries, found the same way by the build and by the
# installed package: LAPACK::LAPACK, fem1d::arpack, fem1d::qd and
# fem1d::sundials_ida (IDA, with its serial vectors and band solver). Their
# headers are the toolkit's own business (fem1d_find_headers, in the build
# only): a consumer links the libraries and includes none of their headers.
include(CMakeFindDependencyMacro)
find_dependency(LAPACK)

# An imported target for a library found by its name, or a fatal error
# naming the Debian package that provides it.
function(fem1d_import_library target library package)
  if(TARGET ${target})
    return()
  endif()
  find_library(FEM1D_${library}_LIBRARY NAMES ${library})
  if(NOT FEM1D_${library}_LIBRARY)
    message(FATAL_ERROR "lib${library} not found: install the Debian package ${package}")
  endif()
  add_library(${target} UNKNOWN IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${FEM1D_${library}_LIBRARY}")
endfunction()

fem1d_import_library(fem1d::arpack arpack libarpack2-dev)
fem1d_import_library(fem1d::qd qd libqd-dev)
fem1d_import_library(fem1d::sundials_ida sundials_ida libsundials-dev)
