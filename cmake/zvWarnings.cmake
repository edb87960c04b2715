# Warnings are errors in our own code; system headers stay out of it.
function(zv_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
