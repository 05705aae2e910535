# bash completion for quillmox-cli
_quillmox_cli() {
    local cur prev
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    case "$prev" in
        -l|--lang) COMPREPLY=($(compgen -W "rus eng" -- "$cur")); return ;;
        -b|--base) COMPREPLY=($(compgen -W "10 16 8 2" -- "$cur")); return ;;
        --encoding) COMPREPLY=($(compgen -W "utf-8 cp1251 auto" -- "$cur")); return ;;
        -d|--decimals|--timeout|-e|--expr) return ;;
        --home) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    esac
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "-e --expr -p --program -d --decimals -b --base -l --lang --home --styles
                                 --no-files --no-grouping --encoding --timeout -v --verbose --help --version" \
                                 -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _quillmox_cli quillmox-cli
