# The smoke test of convert_file and make_quad_grid (cmake -P, with
# CONVERT_FILE and MAKE_QUAD_GRID set): exit status, progress lines on
# standard output only, the failure report on standard error only. Its files
# live in a temporary directory that is removed at the end.

if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(temp_root "$ENV{TMPDIR}")
else()
  set(temp_root "/tmp")
endif()
string(RANDOM LENGTH 12 suffix)
set(WORK_DIR "${temp_root}/convert_file_smoke-${suffix}")

function(fail)
  string(JOIN "" text ${ARGV})
  file(REMOVE_RECURSE "${WORK_DIR}")
  message(FATAL_ERROR "${text}")
endfunction()

function(expect_match what text pattern)
  if(NOT text MATCHES "${pattern}")
    fail("${what} does not match \"${pattern}\":\n${text}")
  endif()
endfunction()

function(convert input format output expected_status)
  # WORKING_DIRECTORY: the RIB files are named with their folder, and the
  # shaders go beside them; running in that folder keeps both in one place.
  execute_process(COMMAND "${CONVERT_FILE}" "${input}" "${format}" "${output}" WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    fail("convert_file ${input} ${format}: exit status ${status}, expected ${expected_status}\n"
         "stdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${WORK_DIR}")

# A brush of one triangle, to LWO2.
set(brush "${WORK_DIR}/brush.t3d")
file(WRITE "${brush}"
     "Begin PolyList\nBegin Polygon\nOrigin 0,0,0\nNormal 0,0,1\nTextureU 1,0,0\nTextureV 0,1,0\n"
     "Vertex 0,0,0\nVertex 1,0,0\nVertex 0,1,0\nEnd Polygon\nEnd PolyList\n")
convert("${brush}" LWO2 "${WORK_DIR}/brush.lwo" 0)
set(lwo2_writing "Writing LightWave LWO2 \\(LightWave3D Object after \\[6\\]\\) file [^\n]*brush.lwo\n")
expect_match("stdout" "${out}"
             "^Reading Unreal T3D Brush file [^\n]*brush.t3d \nUsing object scale factor 1\n.*Converting imported data\n${lwo2_writing}Done!\n$")
expect_match("stderr" "${err}" "^$")
file(SIZE "${WORK_DIR}/brush.lwo" size)
if(NOT size EQUAL 166)
  fail("brush.lwo has ${size} bytes, expected 166")
endif()

# A generated grid of four quads with a UV map, to each output format.
execute_process(COMMAND "${MAKE_QUAD_GRID}" 4 "${WORK_DIR}/grid.lwo" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("make_quad_grid failed: ${status}")
endif()
convert("${WORK_DIR}/grid.lwo" LWO2 "${WORK_DIR}/grid-out.lwo" 0)
expect_match("stdout" "${out}" "^Reading IFF LWO2 [^\n]*grid.lwo \n.*\nDone!\n$")
convert("${WORK_DIR}/grid.lwo" Unreal.T3D "${WORK_DIR}/grid.t3d" 0)
expect_match("stdout" "${out}" "Using object scale factor 40\n.*Writing Unreal brush file [^\n]*grid.t3d\nDone!\n$")
file(READ "${WORK_DIR}/grid.t3d" t3d)
string(REGEX MATCHALL "Begin Polygon" polygons "${t3d}")
list(LENGTH polygons count)
if(NOT count EQUAL 4)
  fail("grid.t3d has ${count} polygons, expected 4")
endif()
convert("${WORK_DIR}/grid.lwo" RIB "${WORK_DIR}/grid.rib" 0)
expect_match("stdout" "${out}" "Writing RenderMan RIB file [^\n]*grid.rib\n.*Done!\n$")
if(NOT EXISTS "${WORK_DIR}/Default.sl")
  fail("the shader of the surface Default is not beside grid.rib")
endif()

# A missing input: status 1, the report on standard error and nothing after
# it on standard output.
convert("${WORK_DIR}/missing.t3d" LWO2 "${WORK_DIR}/x.lwo" 1)
expect_match("stderr" "${err}" "^Could not open file [^\n]*missing.t3d\n\nThe exception which caused this:\n")
expect_match("stdout" "${out}" "^$")

# An unknown format: the settings check's message, nothing converted.
convert("${brush}" XYZ "${WORK_DIR}/x.xyz" 1)
expect_match("stderr" "${err}" "^Unsupported format XYZ\n$")
if(EXISTS "${WORK_DIR}/x.xyz")
  fail("a file was written for an unknown format")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
