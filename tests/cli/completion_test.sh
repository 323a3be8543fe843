#!/usr/bin/env bash
# The bash completion offers every command and every option the tool's help
# names, so that a command or option added to the tool and not to the
# completion fails here. Usage: completion_test.sh AQ50CTL COMPLETION_FILE
set -u
tool=$1
source "$2"
failed=0

complete_line() {  # the words of a command line, the last one being completed
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _aq50ctl
  echo " ${COMPREPLY[*]} "
}

# The option names of a help text ("-o,--output FILE" gives -o and --output).
help_options() {
  "$tool" "$@" --help | sed -n '/^Options:/,/^$/p' | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n'
}

commands=$("$tool" --help | sed -n '/^Subcommands:/,/^$/p' | sed -n 's/^  \([a-z]*\) .*/\1/p')
[ -n "$commands" ] || { echo "no commands in the help"; exit 1; }
offered=$(complete_line aq50ctl "")
for command in $commands; do
  [[ $offered == *" $command "* ]] || { echo "command $command not offered: $offered"; failed=1; }
  offered_options=$(complete_line aq50ctl "$command" -)
  for option in $(help_options "$command"); do
    [[ $offered_options == *" $option "* ]] || { echo "$command $option not offered: $offered_options"; failed=1; }
  done
done
offered_global=$(complete_line aq50ctl -)
for option in $(help_options); do
  [[ $offered_global == *" $option "* ]] || { echo "$option not offered: $offered_global"; failed=1; }
done
[[ $(complete_line aq50ctl dow) == " download " ]] || { echo "dow does not give download"; failed=1; }
[[ $(complete_line aq50ctl --port-dir /tmp li) == " list " ]] || { echo "the folder of --port-dir is taken for a command"; failed=1; }
[[ $(complete_line aq50ctl monitor --format j) == " json " ]] || { echo "--format values not offered"; failed=1; }
[[ $(complete_line aq50ctl start --interval 1) == " 1s 10s 15s 1m 10m 15m " ]] || { echo "start --interval values not offered"; failed=1; }
# Logger IDs come from the cache file of the last search, without a scan.
cache=$(mktemp -d)
mkdir -p "$cache/aq50ctl"
printf '00A50001\tCOM1\tLab\n00A5BEEF\tCOM2\tOffice\n' >"$cache/aq50ctl/loggers"
ids=$(XDG_CACHE_HOME=$cache complete_line aq50ctl info 00A5)
rm -rf "$cache"
[[ $ids == " 00A50001 00A5BEEF " ]] || { echo "logger IDs not offered from the cache: $ids"; failed=1; }
exit $failed
