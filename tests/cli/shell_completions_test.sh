#!/usr/bin/env bash
# The zsh and fish completions offer every command and every option the
# tool's help names, the values of --format, and logger IDs from the cache of
# the last search. fish is asked for its completions as a user's Tab would
# (complete -C); zsh's file is checked for its syntax and for each option in
# its command's branch. Usage: shell_completions_test.sh AQ50CTL ZSH_FILE FISH_FILE
set -u
tool=$1
zsh_file=$2
fish_file=$3
failed=0

help_options() {
  "$tool" "$@" --help | sed -n '/^Options:/,/^$/p' | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n'
}
fish_offers() {  # the completions fish offers for a command line
  fish -c "source '$fish_file'; complete -C'$1'" | cut -f1 | tr '\n' ' ' | sed 's/^/ /'
}
# The text of the branch of the zsh completion that handles one command.
zsh_branch() {
  awk -v command="$1" '
    /^ +[a-z |]+\) / {
      arm = $0; sub(/\).*/, "", arm); gsub(/ /, "", arm)
      n = split(arm, words, "|"); inside = 0
      for (i = 1; i <= n; i++) if (words[i] == command) inside = 1
    }
    inside { print }
    inside && /;;/ { inside = 0 }
  ' "$zsh_file"
}

zsh -n "$zsh_file" || { echo "zsh: syntax error"; failed=1; }
fish -n "$fish_file" || { echo "fish: syntax error"; failed=1; }

commands=$("$tool" --help | sed -n '/^Subcommands:/,/^$/p' | sed -n 's/^  \([a-z]*\) .*/\1/p')
[ -n "$commands" ] || { echo "no commands in the help"; exit 1; }
offered=$(fish_offers "aq50ctl ")
for command in $commands; do
  [[ $offered == *" $command "* ]] || { echo "fish: command $command not offered: $offered"; failed=1; }
  grep -q "'$command:" "$zsh_file" || { echo "zsh: command $command not described"; failed=1; }
  long=$(fish_offers "aq50ctl $command --")
  short=$(fish_offers "aq50ctl $command -")
  branch=$(zsh_branch "$command")
  for option in $(help_options "$command"); do
    [[ $option == -h || $option == --help ]] && continue
    [[ " $long $short " == *" $option "* ]] || { echo "fish: $command $option not offered"; failed=1; }
    [[ $branch == *"$option"* ]] || { echo "zsh: $command $option not in its branch"; failed=1; }
  done
done
global="$(fish_offers "aq50ctl -") $(fish_offers "aq50ctl --")"
for option in $(help_options); do
  [[ $option == -h || $option == --help ]] && continue
  grep -q -- "$option" "$zsh_file" || { echo "zsh: $option not offered"; failed=1; }
  [[ " $global " == *" $option "* ]] || { echo "fish: $option not offered"; failed=1; }
done
[[ $(fish_offers "aq50ctl monitor --format j") == " json " ]] || { echo "fish: --format values not offered"; failed=1; }

cache=$(mktemp -d)
mkdir -p "$cache/aq50ctl"
printf '00A50001\tCOM1\tLab\n00A5BEEF\tCOM2\tOffice\n' >"$cache/aq50ctl/loggers"
ids=$(XDG_CACHE_HOME=$cache fish_offers "aq50ctl info 00A5")
rm -rf "$cache"
[[ $ids == " 00A50001 00A5BEEF " ]] || { echo "fish: logger IDs not offered from the cache: $ids"; failed=1; }
exit $failed
