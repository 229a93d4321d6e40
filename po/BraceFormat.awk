# Marks every message whose text holds a {name} placeholder as
# python-brace-format, the placeholders gettext checks: "msgfmt --check"
# then refuses a translation that drops, misspells or adds one. xgettext
# cannot tell these from other texts in C++ sources, so the template step
# marks them. Reads a template or catalogue, writes it with the marks; one
# marked already stays as it is.
BEGIN { RS = ""; ORS = "" }
{
    count = split($0, lines, "\n")
    text = ""
    inSource = 0
    lastComment = 0
    flags = 0
    for (i = 1; i <= count; i++) {
        if (lines[i] ~ /^#/) {
            lastComment = i
            if (lines[i] ~ /^#, /) flags = i
        }
        if (lines[i] ~ /^msgid(_plural)? /) inSource = 1
        else if (lines[i] ~ /^msg/) inSource = 0
        if (inSource) text = text lines[i]
    }
    if (text ~ /\{[A-Za-z_][A-Za-z0-9_]*\}/ && !(flags && lines[flags] ~ /python-brace-format/)) {
        if (flags) lines[flags] = lines[flags] ", python-brace-format"
        else lines[lastComment] = lines[lastComment] "\n#, python-brace-format"
    }
    if (NR > 1) printf "\n\n"
    for (i = 1; i <= count; i++) printf "%s%s", lines[i], (i < count ? "\n" : "")
}
END { printf "\n" }
