# The sanitizers' run-time options for the test command (scripts/test.sh sources this file; source
# it yourself to run a test of build-tests by hand). Every report stops the process with a
# failure.
sanitizer_files="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$sanitizer_files/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# For a ThreadSanitizer build (-DMOVIK_SANITIZE=thread): races inside Qt's own code are not ours.
export TSAN_OPTIONS="suppressions=$sanitizer_files/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
unset sanitizer_files
