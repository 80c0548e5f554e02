# Bash completion for the Q9 macro kit's console tools: q9cpp, q9cc, q9bind,
# q9run and q9dis, and for the host window q9host. The same file is installed under each tool's name in
# bash-completion's completions folder, which loads it when a tool's name is
# first completed; it works without bash-completion's helpers too.

# Files whose names end in one of the given suffixes (the $ of ".i$" and
# ".o$" is a plain character here), and folders to walk into. Readline
# quotes what the names hold (blanks, $) and walks into a folder.
_q9kit_files()
{
    local cur=$1 f s
    shift
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    for f in $(compgen -f -- "$cur"); do
        if [[ -d $f ]]; then
            COMPREPLY+=("$f")
            continue
        fi
        for s in "$@"; do
            if [[ $f == *"$s" ]]; then
                COMPREPLY+=("$f")
                break
            fi
        done
    done
}

_q9kit_dirs()
{
    local prefix=$1 cur=$2 d
    local IFS=$'\n'
    for d in $(compgen -d -- "$cur"); do
        COMPREPLY+=("$prefix$d/")
    done
    compopt -o nospace 2>/dev/null
}

# An option that ends in '=' is completed without a blank after it, for its value.
_q9kit_options()
{
    local IFS=$' \t\n'
    COMPREPLY+=($(compgen -W "$1" -- "$2"))
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
}

# The values of the message options the tool takes (of --lang and
# --diagnostics-format), written --lang=ja, --lang ja, or split by readline
# at the '=' into --lang = ja. Fails when the word is no such value.
_q9kit_message_values()
{
    local cur=$1 options=$2 prev=${COMP_WORDS[COMP_CWORD-1]-} opt value prefix='' values
    if [[ $cur == --*=* ]]; then
        opt=${cur%%=*} value=${cur#*=} prefix=${cur%%=*}=
    elif [[ $prev == = && $COMP_CWORD -gt 2 ]]; then
        opt=${COMP_WORDS[COMP_CWORD-2]} value=$cur
    elif [[ $cur == = ]]; then
        opt=$prev value=
    else
        opt=$prev value=$cur
    fi
    [[ " $options " == *" $opt "* ]] || return 1
    case $opt in
    --lang) values="en ja" ;;
    --diagnostics-format) values="gnu q9" ;;
    --input-charset) values="utf-8 cp932" ;;
    *) return 1 ;;
    esac
    local IFS=$' \t\n'
    COMPREPLY+=($(compgen -P "$prefix" -W "$values" -- "$value"))
}

# The words before the current one that are not options or option values:
# how many file arguments have been given. The message options take a value
# (--lang ja), and readline splits --lang=ja into three words.
_q9kit_operands()
{
    local takes_value="$1 --lang --diagnostics-format" n=0 i
    for ((i = 1; i < COMP_CWORD; i++)); do
        local w=${COMP_WORDS[i]}
        if [[ $w == -* && $w != - ]]; then
            if [[ ${COMP_WORDS[i+1]-} == = ]]; then
                i=$((i + 2))
            elif [[ " $takes_value " == *" $w "* ]]; then
                i=$((i + 1))
            fi
        else
            n=$((n + 1))
        fi
    done
    echo "$n"
}

_q9cpp()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    _q9kit_message_values "$cur" "--lang --diagnostics-format --input-charset" && return
    if [[ $COMP_CWORD -gt 1 && $prev == -o ]]; then
        _q9kit_files "$cur" '.i$'
        return
    fi
    if [[ $COMP_CWORD -gt 1 && $prev == -MF ]]; then
        _q9kit_files "$cur" .d
        return
    fi
    case $cur in
    -I*) _q9kit_dirs -I "${cur#-I}"; return ;;
    -*)
        _q9kit_options "-B -c -D -I -j -j0 -o -s -w -xd -y -y0 -y1 -y2 -nostdinc -MD -MF -MT -MQ -MP --input-charset= --lang= --diagnostics-format= --help --version" "$cur"
        [[ $cur == -D || $cur == -I ]] && compopt -o nospace 2>/dev/null
        return
        ;;
    esac
    _q9kit_files "$cur" .c .C .h
}

_q9cc()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    _q9kit_message_values "$cur" "--lang --diagnostics-format" && return
    if [[ $COMP_CWORD -gt 1 && $prev == -o ]]; then
        _q9kit_files "$cur" '.o$'
        return
    fi
    if [[ $cur == -* ]]; then
        _q9kit_options "-d -g -o -y --lang= --diagnostics-format= --help --version" "$cur"
        return
    fi
    _q9kit_files "$cur" '.i$'
}

_q9bind()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]}
    _q9kit_message_values "$cur" "--lang --diagnostics-format" && return
    if [[ $cur == -* ]]; then
        _q9kit_options "--lang= --diagnostics-format= --help --version" "$cur"
        return
    fi
    case $(_q9kit_operands "") in
    0) _q9kit_files "$cur" .bmp .BMP ;;
    1) _q9kit_files "$cur" '.o$' ;;
    2) _q9kit_files "$cur" .q9p ;;
    esac
}

_q9run()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    _q9kit_message_values "$cur" "--lang --diagnostics-format" && return
    if [[ $COMP_CWORD -gt 1 ]]; then
        case $prev in
        -s | -S | -H | --png-width) return ;;  # a number
        -a) _q9kit_files "$cur" .answers .txt; return ;;
        -l) _q9kit_files "$cur" .trace .txt .log; return ;;
        --svg) _q9kit_files "$cur" .svg; return ;;
        --png) _q9kit_files "$cur" .png; return ;;
        esac
    fi
    if [[ $cur == -* ]]; then
        _q9kit_options "-t -s -S -H -a -l -q -j --no-files --svg --png --png-width --window --dap --lang= --diagnostics-format= --help --version" "$cur"
        return
    fi
    [[ $(_q9kit_operands "-s -S -H -a -l --svg --png --png-width") -eq 0 ]] && _q9kit_files "$cur" .q9p '.o$'
}

_q9dis()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]}
    # q9dis prints no diagnostics lines: only the language is offered.
    _q9kit_message_values "$cur" "--lang" && return
    if [[ $cur == -* ]]; then
        _q9kit_options "-j --lang= --help --version" "$cur"
        return
    fi
    case $(_q9kit_operands "") in
    0) _q9kit_files "$cur" .q9p '.o$' ;;
    1) _q9kit_files "$cur" .asm ;;
    esac
}

# The host window takes the same programs as q9run; --as-q9run, q9run's hand-over
# for --png, is no user's option and is not offered.
_q9host()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    if [[ $COMP_CWORD -gt 1 ]]; then
        case $prev in
        -s) return ;;  # a number
        --record) _q9kit_files "$cur" .answers .txt; return ;;
        esac
    fi
    if [[ $cur == -* ]]; then
        _q9kit_options "--record -s --frozen-clock --dap -j --help --version" "$cur"
        return
    fi
    local w
    for w in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        [[ $w == --dap ]] && return  # the launch request names the program
    done
    [[ $(_q9kit_operands "-s --record") -eq 0 ]] && _q9kit_files "$cur" .q9p '.o$'
}

complete -F _q9cpp q9cpp
complete -F _q9cc q9cc
complete -F _q9bind q9bind
complete -F _q9run q9run
complete -F _q9dis q9dis
complete -F _q9host q9host
