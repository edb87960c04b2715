# Makes the locale de_DE.UTF-8 (a decimal comma) under LOCALE_DIR with
# localedef, from the system's locale sources (Debian's locales package),
# for the locale tests. A locale that cannot be made does not stop the
# build: the locale tests then fail and say so.
file(MAKE_DIRECTORY "${LOCALE_DIR}")
execute_process(
  COMMAND localedef -i de_DE -f UTF-8 "${LOCALE_DIR}/de_DE.UTF-8"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT EXISTS "${LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC")
  message(WARNING "could not make the locale de_DE.UTF-8 in ${LOCALE_DIR} "
                  "(localedef: ${status}) ${output}; the locale tests will fail. "
                  "scripts/deps.sh installs Debian's locales package, which holds its sources.")
endif()
