# bash completion for aq50ctl: its commands, each command's options, the
# values of the options that take a word, data files for export, folders for
# --out-dir, --dir and --port-dir, and the IDs and ports of the loggers where
# a logger is named. The loggers come from the list the last search left in
# the user's cache folder: a Tab never opens a port.
_aq50ctl_known_loggers() {
  local file=${XDG_CACHE_HOME:-$HOME/.cache}/aq50ctl/loggers
  [[ -r $file ]] && cut -f1,2 "$file" | tr '\t' '\n'
}

_aq50ctl() {
  local cur prev command word i
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="help list info download export monitor start stop set autocal archive push mqtt"
  local global="-h --help --version --port-dir --capture -v --verbose -q --quiet --no-progress --wait"

  command=
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == --port-dir || $word == --wait || $word == --capture ]]; then ((i++)); continue; fi
    if [[ " $commands " == *" $word "* ]]; then command=$word; break; fi
  done

  case $prev in
    --lcd-unit)
      COMPREPLY=($(compgen -W "c f" -- "$cur"))
      return
      ;;
    --lcd-show)
      COMPREPLY=($(compgen -W "alternate temperature humidity" -- "$cur"))
      return
      ;;
    --lock)
      COMPREPLY=($(compgen -W "on off" -- "$cur"))
      return
      ;;
    --format)
      COMPREPLY=($(compgen -W "text csv json influx" -- "$cur"))
      return
      ;;
    --interval)
      if [[ $command == start ]]; then
        COMPREPLY=($(compgen -W "1s 2s 5s 10s 15s 20s 30s 1m 2m 5m 10m 15m 20m 30m 60m" -- "$cur"))
      else
        COMPREPLY=($(compgen -W "0.5 1 2 5 10 30 60" -- "$cur"))
      fi
      return
      ;;
    --port-dir | --out-dir | --out | --dir)
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    -o | --output | --textfile | --cafile | --capture)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --hours | --jobs | --count | --at | --names | --name | --channel-names | --pressure | --altitude | --wait | \
      --influx | --db | --org | --bucket | --id | --broker | --rescan | --prefix | --discovery-prefix | --client-id)
      COMPREPLY=()
      return
      ;;
  esac

  local options
  case $command in
    "")
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$global" -- "$cur"))
      else
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
      fi
      return
      ;;
    help)
      if [[ $cur != -* ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
      fi
      options=""
      ;;
    list) options="--json" ;;
    info) options="--json" ;;
    download) options="--all --hours --out-dir --out -o --output --force --csv --jobs" ;;
    export) options="-o --output --out-dir --force --csv" ;;
    monitor) options="--all --interval --count --format --textfile" ;;
    start) options="--all --interval --endless --one-time --power-saving --at --names --yes --json" ;;
    stop) options="--all --json" ;;
    set) options="--all --name --channel-names --lcd-unit --lcd-show --lock --pressure --altitude --json" ;;
    autocal) options="--yes --json" ;;
    archive) options="--all --dir --influx --db --org --bucket" ;;
    push) options="--id --name --influx --db --org --bucket" ;;
    mqtt) options="--broker --interval --rescan --count --prefix --discovery-prefix --no-discovery --client-id --cafile" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "-h --help $options $global" -- "$cur"))
  elif [[ $command == export || $command == push ]]; then
    COMPREPLY=($(compgen -f -X '!*.thc' -- "$cur") $(compgen -d -- "$cur"))
  else
    local loggers
    loggers=$(_aq50ctl_known_loggers)
    # autocal also takes the switch.
    [[ $command == autocal ]] && loggers="$loggers on off"
    COMPREPLY=($(compgen -W "$loggers" -- "$cur"))
  fi
}
complete -o filenames -F _aq50ctl aq50ctl
