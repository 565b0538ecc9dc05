# Sourced by the benchmark scripts before they read their arguments: -h or --help shows the
# script's opening comment; any other word starting with "-" that a script does not take is
# refused, so it is never taken for a folder to write data into. --small is the one option
# the scripts share.
bench_check_options() {
    local script=$1
    shift
    for a in "$@"; do
        case "$a" in
            -h | --help) sed -n '2,/^set /p' "$script" | sed -n 's/^# \{0,1\}//p'; exit 0 ;;
            --small) ;;
            -*) echo "$(basename "$script"): unknown option $a (try --help)" >&2; exit 2 ;;
        esac
    done
}
