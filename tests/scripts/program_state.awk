# Prints the namespace-level and static mutable variables of C++ sources, one a line:
# "<file>:<line>: <name> <kind> <declaration>", kind "variable" (namespace level, also a class's
# static member defined there, a reference to an object made with new, a variable defined with
# its struct, and a Q_GLOBAL_STATIC; attributes such as [[maybe_unused]] count for nothing),
# "member" (a class's static inline member,
# defined in the class) or "local" (a static inside a function; the name is the function's that
# holds it); a declaration wrapped over several lines is taken whole, at its last line. And the
# names entered as program-wide values or state, one a line:
# "entered <name>" (each name of a TAVRO_PROGRAM_VALUES list, the index function of a
# TAVRO_GRADE_INDEX).
function strip(s,    out, i, c, q) {
    # Comments and the contents of string and character literals go; a block comment may span lines.
    out = ""; q = ""
    for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (in_block) { if (substr(s, i, 2) == "*/") { in_block = 0; i++ } continue }
        if (q != "") { if (c == "\\") { i++; continue } if (c == q) { out = out c; q = "" } continue }
        if (substr(s, i, 2) == "//") break
        if (substr(s, i, 2) == "/*") { in_block = 1; i++; continue }
        if (c == "\"" || c == "'") { q = c; out = out c; continue }
        out = out c
    }
    return out
}
function at_namespace_level(    i) {
    for (i = 1; i <= depth; i++) if (kind[i] != "ns") return 0
    return 1
}
function innermost() { return depth > 0 ? kind[depth] : "ns" }
function function_name(s,    i, c, level, at, m) {
    # The name before the last "(" outside parentheses: the parameters of a function header
    # ("std::function<void()> f" inside them is passed over).
    level = 0; at = 0
    for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "(") { if (level == 0) at = i; level++ }
        else if (c == ")") level--
    }
    if (at == 0) return ""
    m = substr(s, 1, at - 1)
    sub(/[ \t]*$/, "", m)
    if (match(m, /[A-Za-z_~][A-Za-z_0-9:~]*$/)) return substr(m, RSTART)
    return ""
}
function is_function_declaration(rest) {
    # "name(...)" whose parentheses hold parameters (a type and a name), not constructor
    # arguments.
    if (rest !~ /^\(/) return 0
    if (rest ~ /^\([ \t]*\)/) return 1
    return rest ~ /[A-Za-z_0-9>&*][ \t]+[&*]*[A-Za-z_]/
}
# The declaration without its initializer: up to the first "=" or "{" outside parentheses.
function cut_initializer(d,    i, c, level) {
    level = 0
    for (i = 1; i <= length(d); i++) {
        c = substr(d, i, 1)
        if (c == "(") level++
        else if (c == ")") level--
        else if (level == 0 && (c == "=" || c == "{")) return substr(d, 1, i - 1)
    }
    return d
}
function split_declaration(d,    e, level, i, c, start) {
    sub(/[ \t;]*$/, "", d)
    sub(/[ \t]*\[[^]]*\]$/, "", d)
    decl_args = ""
    if (d ~ /\)$/) {
        level = 0
        for (i = length(d); i >= 1; i--) {
            c = substr(d, i, 1)
            if (c == ")") level++
            else if (c == "(") { level--; if (level == 0) break }
        }
        decl_args = substr(d, i)
        d = substr(d, 1, i - 1)
        sub(/[ \t]*$/, "", d)
    }
    decl_name = ""; decl_head = d
    if (match(d, /[A-Za-z_][A-Za-z_0-9]*(::[A-Za-z_][A-Za-z_0-9]*)*$/)) {
        decl_name = substr(d, RSTART)
        decl_head = substr(d, 1, RSTART - 1)
    }
}
# Whether the declaration's initializer makes an object of its own: a reference to "*new ...".
function made_by_new(s,    init) {
    init = substr(s, length(cut_initializer(s)) + 1)
    return init ~ /^=[ \t]*\*[ \t]*new[ \t(]/
}
function report(name, what, line) {
    gsub(/^[ \t]+/, "", line)
    print FILENAME ":" FNR ": " name " " what " " line
}
# Whether a line begins a declaration of a kind that is listed and ends no statement yet: its
# name (or its type's end) follows on the next line.
function without_template_arguments(s,    out, i, c, level) {
    out = ""; level = 0
    for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "<") level++
        else if (c == ">" && level > 0) level--
        else if (level == 0) out = out c
    }
    return out
}
function starts_wrapped(s) {
    if (without_template_arguments(s) ~ /[;{}()=,\\<>]/ || s ~ /^[ \t]*$/) return 0
    if (at_namespace_level())
        return s ~ /^[A-Za-z_]/ && s !~ /^(using|typedef|namespace|template|struct|class|enum|union|return|extern|friend|static_assert|public|private|protected|Q_|TAVRO_)/
    if (innermost() == "class") return s ~ /^[ \t]*(static[ \t]+inline|inline[ \t]+static)[ \t]/
    return s ~ /^[ \t]+static[ \t]/
}
# The name a Q_GLOBAL_STATIC line defines: its second argument.
function global_static_name(s,    rest, i, c, level) {
    rest = s
    sub(/^[ \t]*Q_GLOBAL_STATIC(_WITH_ARGS)?[ \t]*\(/, "", rest)
    level = 0
    for (i = 1; i <= length(rest); i++) {
        c = substr(rest, i, 1)
        if (c == "<" || c == "(") level++
        else if (c == ">" || c == ")") level--
        else if (c == "," && level == 0) break
    }
    rest = substr(rest, i + 1)
    if (match(rest, /[A-Za-z_][A-Za-z_0-9]*/)) return substr(rest, RSTART, RLENGTH)
    return ""
}
BEGIN { depth = 0; in_block = 0; last_header = ""; entering = ""; held = "" }
FNR == 1 { depth = 0; in_block = 0; last_header = ""; held = "" }
{
    raw = $0
    s = strip(raw)
    if (s ~ /^[ \t]*#/) next
    # Attributes ([[maybe_unused]]) before a declaration change nothing of what it declares.
    while (match(s, /^[ \t]*\[\[[^]]*\]\][ \t]*/)) {
        lead = s
        sub(/[^ \t].*$/, "", lead)
        s = lead substr(s, RLENGTH + 1)
    }
    if (held != "") {
        sub(/^[ \t]+/, "", s)
        sub(/^[ \t]+/, "", raw)
        s = held " " s
        raw = held_raw " " raw
        held = ""
    }
    if (entering == "" && starts_wrapped(s)) {
        held = s
        held_raw = raw
        next
    }
    if (s ~ /^[ \t]*Q_GLOBAL_STATIC(_WITH_ARGS)?[ \t]*\(/) {
        name = global_static_name(s)
        if (name != "") report(name, "variable", raw)
        next
    }
    if (entering != "" || s ~ /TAVRO_(PROGRAM_VALUES|GRADE_INDEX)\(/) {
        entering = entering " " s
        if (entering ~ /\)[ \t]*;/) {
            grade_index = entering ~ /TAVRO_GRADE_INDEX\(/
            sub(/^.*TAVRO_(PROGRAM_VALUES|GRADE_INDEX)\(/, "", entering)
            sub(/\)[ \t]*;.*$/, "", entering)
            if (grade_index) sub(/,.*$/, "", entering)
            count = split(entering, words, /[^A-Za-z_0-9]+/)
            for (w = 1; w <= count; w++)
                if (words[w] ~ /^[A-Za-z_]/) print "entered " words[w]
            entering = ""
        }
        next
    }
    if (at_namespace_level() && s ~ /^[A-Za-z_~]/ && s !~ /;[ \t]*$/ && s ~ /\(/)
        last_header = function_name(s)
    else if (innermost() == "class" && s ~ /\(/ && s !~ /;[ \t]*$/)
        last_header = function_name(s)

    if (at_namespace_level() && s ~ /^[A-Za-z_]/ &&
        s !~ /^(using|typedef|namespace|template|struct|class|enum|union|return|extern|friend|static_assert|inline constexpr|constexpr|const |Q_|TAVRO_)/) {
        decl = cut_initializer(s)
        sub(/[ \t]*$/, "", decl)
        if (without_template_arguments(decl) !~ /(^|[ \t,])const([ \t&*]|$)/ && (s ~ /;[ \t]*$/ || s ~ /(=|\{)[ \t{]*$/)) {
            split_declaration(decl)
            # A reference names another variable, which is taken where it is defined, unless it
            # names an object made for it ("*new").
            if (decl_head ~ /[A-Za-z_>*]/ && (decl_head !~ /&[ \t]*$/ || made_by_new(s)) && !is_function_declaration(decl_args) && decl_name !~ /^operator/ &&
                decl_name != "")
                report(decl_name, "variable", raw)
        }
    }
    if (innermost() == "class" && s ~ /^[ \t]*(static[ \t]+inline|inline[ \t]+static)[ \t]/ &&
        s !~ /^[ \t]*(static[ \t]+inline|inline[ \t]+static)[ \t]+(const|constexpr)[ \t]/) {
        decl = cut_initializer(s)
        sub(/[ \t]*$/, "", decl)
        if (without_template_arguments(decl) !~ /(^|[ \t,])const([ \t&*]|$)/) {
            split_declaration(decl)
            if (decl_name != "" && !is_function_declaration(decl_args))
                report(decl_name, "member", raw)
        }
    }
    if (!at_namespace_level() && innermost() != "class" &&
        s ~ /^[ \t]+static[ \t]/ && s !~ /^[ \t]+static[ \t]+(const|constexpr|inline|_assert)[ \t(]/ &&
        s !~ /^[ \t]+static_assert/) {
        decl = cut_initializer(s)
        if (without_template_arguments(decl) !~ /(^|[ \t,])const([ \t&*]|$)/) {
            split_declaration(decl)
            if (decl_name != "" && !is_function_declaration(decl_args))
                report(outer_function, "local", raw)
        }
    }

    n = length(s)
    for (i = 1; i <= n; i++) {
        c = substr(s, i, 1)
        if (c == "{") {
            k = "fn"
            if (at_namespace_level() && s ~ /^[ \t]*(inline[ \t]+)?namespace([ \t]|$|\{)/) k = "ns"
            else if (at_namespace_level() && s ~ /^[ \t]*extern "/) k = "ns"
            else if (s ~ /^[ \t]*(template[ \t]*<.*>[ \t]*)?(class|struct|union)[ \t]/ && s !~ /\(/) k = "class"
            else if (s ~ /^[ \t]*(enum)([ \t]|$)/) k = "class"
            if (k == "fn" && (at_namespace_level() || innermost() == "class") && last_header != "")
                outer_function = last_header
            depth++; kind[depth] = k
            if (k == "class") fixed[depth] = s ~ /^[ \t]*(static[ \t]+)?(const|constexpr)[ \t]/
        } else if (c == "}") {
            closed = depth > 0 ? kind[depth] : ""
            closed_fixed = depth > 0 ? fixed[depth] : 0
            if (depth > 0) depth--
            # A struct (named or not) defined with a variable of it: "} name;" at namespace level.
            rest = substr(s, i + 1)
            if (closed == "class" && !closed_fixed && at_namespace_level() &&
                rest ~ /^[ \t]*[A-Za-z_][A-Za-z_0-9]*[ \t]*(\{[^}]*\}|=[^;]*)?[ \t]*;/ && match(rest, /[A-Za-z_][A-Za-z_0-9]*/))
                report(substr(rest, RSTART, RLENGTH), "variable", raw)
        }
    }
}
