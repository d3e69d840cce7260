# Writes the man page of one installed command from its own --help text, as help2man lays it out, and
# compresses it as Debian installs man pages. Run at build time:
#
#   cmake -DPROGRAM=path -DNAME=name -DSUMMARY=text -DVERSION=x.y.z -DOUTPUT=name.1.gz -DWORK=dir -P manpage.cmake
#
# help2man runs a small wrapper instead of the program itself, which answers --help with the program's own
# text whatever status it exits with, names itself as the installed command, keeps the build machine's home
# folder out of the text, and leaves --version to the version given here.
file(MAKE_DIRECTORY ${WORK}/bin ${WORK}/runtime)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(wrapper ${WORK}/bin/${NAME})
file(WRITE ${wrapper} "#!/bin/bash
export HOME='~' XDG_DATA_HOME= XDG_RUNTIME_DIR='${WORK}/runtime' QT_QPA_PLATFORM=offscreen
(exec -a '${NAME}' '${PROGRAM}' \"$@\")
exit 0
")
file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
get_filename_component(page ${OUTPUT} NAME_WLE)
execute_process(
    COMMAND help2man --no-info --no-discard-stderr --version-string=${VERSION} --name=${SUMMARY}
            --section=1 --output=${WORK}/${page} ${wrapper}
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "help2man could not write the man page of ${NAME}")
endif()
execute_process(COMMAND gzip -9nf ${WORK}/${page} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip could not compress the man page of ${NAME}")
endif()
file(RENAME ${WORK}/${page}.gz ${OUTPUT})
