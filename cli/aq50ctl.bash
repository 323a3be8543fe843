# bash completion for aq50ctl: its commands, each command's options, data
# files for export, folders for --out-dir, --dir and --port-dir, and the IDs and
# ports of the connected loggers where a logger is named.
_aq50ctl() {
  local cur prev command word i
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="list info download export monitor start stop set autocal archive push mqtt"
  local global="-h --help --version --port-dir --capture -v --verbose -q --quiet --no-progress"

  command=
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == --port-dir || $word == --capture ]]; then ((i++)); continue; fi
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
    --port-dir | --out-dir | --out | --dir)
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    -o | --output | --cafile | --capture)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --hours | --jobs | --interval | --count | --at | --names | --name | --channel-names | --pressure | --altitude | \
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
    list) options="--json" ;;
    info) options="--json" ;;
    download) options="--all --hours --out-dir --out -o --output --force --csv --jobs" ;;
    export) options="-o --output --out-dir --force --csv" ;;
    monitor) options="--interval --count --format --textfile" ;;
    start) options="--all --interval --endless --one-time --power-saving --at --names" ;;
    stop) options="--all" ;;
    set) options="--all --name --channel-names --lcd-unit --lcd-show --lock --pressure --altitude" ;;
    autocal) options="--yes" ;;
    archive) options="--all --dir --influx --db --org --bucket" ;;
    push) options="--id --name --influx --db --org --bucket" ;;
    mqtt) options="--broker --interval --rescan --count --prefix --discovery-prefix --no-discovery --client-id --cafile" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "-h --help $options $global" -- "$cur"))
  elif [[ $command == export || $command == push ]]; then
    COMPREPLY=($(compgen -f -X '!*.thc' -- "$cur") $(compgen -d -- "$cur"))
  elif [[ $command == info || $command == download || $command == monitor || $command == start ||
    $command == stop || $command == set || $command == autocal || $command == archive || $command == mqtt ]]; then
    # The loggers connected now: their IDs and ports, from the list.
    local loggers
    loggers=$(aq50ctl list --json 2>/dev/null | sed -n 's/.*"\(id\|port\)": "\([^"]*\)".*/\2/p')
    # autocal also takes the switch.
    [[ $command == autocal ]] && loggers="$loggers on off"
    COMPREPLY=($(compgen -W "$loggers" -- "$cur"))
  fi
}
complete -o filenames -F _aq50ctl aq50ctl
