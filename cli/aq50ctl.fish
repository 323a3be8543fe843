# fish completion for aq50ctl: commands, options, the values of the options
# that take a word, files, and logger IDs and ports from the list the last
# search left in the user's cache folder (a Tab opens no port).
function __aq50ctl_loggers
    set -l cache $XDG_CACHE_HOME
    test -n "$cache"; or set cache $HOME/.cache
    test -r $cache/aq50ctl/loggers; and cut -f1,2 $cache/aq50ctl/loggers | tr '\t' '\n'
end

set -l commands help list info download export monitor start stop set autocal archive push mqtt
complete -c aq50ctl -f
complete -c aq50ctl -n "not __fish_seen_subcommand_from $commands" -a "$commands"
complete -c aq50ctl -n "__fish_seen_subcommand_from help" -a "$commands"
complete -c aq50ctl -s h -l help -d 'Show the help'
complete -c aq50ctl -l version -d 'Show the version'
complete -c aq50ctl -l port-dir -r -a '(__fish_complete_directories)' -d 'Folder of the virtual ports'
complete -c aq50ctl -s v -l verbose -d 'Also the messages the main program would show'
complete -c aq50ctl -s q -l quiet -l no-progress -d 'No progress display'
complete -c aq50ctl -l wait -x -d 'Seconds to wait for a logger in use'
complete -c aq50ctl -l capture -r -F -d 'Record the exchange with the loggers into this file'

set -l loggers info download monitor start stop set autocal archive mqtt
complete -c aq50ctl -n "__fish_seen_subcommand_from $loggers" -a '(__aq50ctl_loggers)'
complete -c aq50ctl -n "__fish_seen_subcommand_from autocal" -a 'on off'
complete -c aq50ctl -n "__fish_seen_subcommand_from list info start stop set autocal" -l json -d 'JSON output'
complete -c aq50ctl -n "__fish_seen_subcommand_from download monitor start stop set archive" -l all -d 'Every connected logger'
complete -c aq50ctl -n "__fish_seen_subcommand_from download" -l hours -x -d 'Only the last N hours'
complete -c aq50ctl -n "__fish_seen_subcommand_from download" -l out-dir -l out -r -a '(__fish_complete_directories)'
complete -c aq50ctl -n "__fish_seen_subcommand_from download export" -s o -l output -r -F -d 'Output file'
complete -c aq50ctl -n "__fish_seen_subcommand_from download export" -l force -d 'Replace a file that exists'
complete -c aq50ctl -n "__fish_seen_subcommand_from download export" -l csv -d 'CSV'
complete -c aq50ctl -n "__fish_seen_subcommand_from download" -l jobs -x -d 'Loggers at once'
complete -c aq50ctl -n "__fish_seen_subcommand_from export" -l out-dir -r -a '(__fish_complete_directories)'
complete -c aq50ctl -n "__fish_seen_subcommand_from export" -F -a '(__fish_complete_suffix .thc)'
complete -c aq50ctl -n "__fish_seen_subcommand_from monitor" -l interval -x -a '0.5 1 2 5 10 30 60' -d 'Seconds between readings'
complete -c aq50ctl -n "__fish_seen_subcommand_from monitor" -l count -x -d 'Stop after N readings'
complete -c aq50ctl -n "__fish_seen_subcommand_from monitor" -l format -x -a 'text csv json influx' -d 'Line format'
complete -c aq50ctl -n "__fish_seen_subcommand_from monitor" -l textfile -r -F -d 'node_exporter textfile'
complete -c aq50ctl -n "__fish_seen_subcommand_from start" -l interval -x -a '1s 2s 5s 10s 15s 20s 30s 1m 2m 5m 10m 15m 20m 30m 60m'
complete -c aq50ctl -n "__fish_seen_subcommand_from start" -l endless -d 'Endless recording'
complete -c aq50ctl -n "__fish_seen_subcommand_from start" -l one-time -d 'One-time recording'
complete -c aq50ctl -n "__fish_seen_subcommand_from start" -l power-saving -d 'Power saving'
complete -c aq50ctl -n "__fish_seen_subcommand_from start" -l at -x -d 'Reserved start "YYYY-MM-DD HH:MM"'
complete -c aq50ctl -n "__fish_seen_subcommand_from start" -l names -x -d 'Device and channel names'
complete -c aq50ctl -n "__fish_seen_subcommand_from start autocal" -l yes -d 'Go ahead without asking'
complete -c aq50ctl -n "__fish_seen_subcommand_from set" -l name -x -d 'Device name'
complete -c aq50ctl -n "__fish_seen_subcommand_from set" -l channel-names -x -d 'Channel names'
complete -c aq50ctl -n "__fish_seen_subcommand_from set" -l lcd-unit -x -a 'c f'
complete -c aq50ctl -n "__fish_seen_subcommand_from set" -l lcd-show -x -a 'alternate temperature humidity'
complete -c aq50ctl -n "__fish_seen_subcommand_from set" -l lock -x -a 'on off'
complete -c aq50ctl -n "__fish_seen_subcommand_from set" -l pressure -x -d 'Air pressure in hPa'
complete -c aq50ctl -n "__fish_seen_subcommand_from set" -l altitude -x -d 'Altitude in m'
complete -c aq50ctl -n "__fish_seen_subcommand_from archive" -l dir -r -a '(__fish_complete_directories)'
complete -c aq50ctl -n "__fish_seen_subcommand_from archive push" -l influx -x -d 'InfluxDB server URL'
complete -c aq50ctl -n "__fish_seen_subcommand_from archive push" -l db -x -d 'InfluxDB 1.x database'
complete -c aq50ctl -n "__fish_seen_subcommand_from archive push" -l org -x -d 'InfluxDB 2.x organisation'
complete -c aq50ctl -n "__fish_seen_subcommand_from archive push" -l bucket -x -d 'InfluxDB 2.x bucket'
complete -c aq50ctl -n "__fish_seen_subcommand_from push" -l id -x -d 'Logger ID tag'
complete -c aq50ctl -n "__fish_seen_subcommand_from push" -l name -x -d 'Logger name tag'
complete -c aq50ctl -n "__fish_seen_subcommand_from push" -F -a '(__fish_complete_suffix .thc)'
complete -c aq50ctl -n "__fish_seen_subcommand_from mqtt" -l broker -x -d 'mqtt[s]://HOST[:PORT]'
complete -c aq50ctl -n "__fish_seen_subcommand_from mqtt" -l interval -x -a '5 10 30 60' -d 'Seconds between readings'
complete -c aq50ctl -n "__fish_seen_subcommand_from mqtt" -l rescan -x -d 'Seconds between searches for loggers'
complete -c aq50ctl -n "__fish_seen_subcommand_from mqtt" -l count -x -d 'Stop after N rounds'
complete -c aq50ctl -n "__fish_seen_subcommand_from mqtt" -l prefix -x -d 'Topic prefix'
complete -c aq50ctl -n "__fish_seen_subcommand_from mqtt" -l discovery-prefix -x -d 'Home Assistant discovery prefix'
complete -c aq50ctl -n "__fish_seen_subcommand_from mqtt" -l no-discovery -d 'No Home Assistant discovery configs'
complete -c aq50ctl -n "__fish_seen_subcommand_from mqtt" -l client-id -x -d 'MQTT client id'
complete -c aq50ctl -n "__fish_seen_subcommand_from mqtt" -l cafile -r -F -d 'CA certificate to trust'
