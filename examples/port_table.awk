# Joins each input row of an example file with the block's outputs for it
# (blockhost run output on standard input) and prints an aligned table under
# the port names. Variables: ports (line 1 input names, line 2 output names,
# comma-separated) and input (the example CSV).
function numericRow(l) { return l ~ /^[-+0-9.eEnaifNAIF, \t]*$/ }
function addRow(l,    n, i, f, v) {
    n = split(l, f, ",")
    ++rowCount
    for (i = 1; i <= n; i++) {
        v = f[i]
        if (rowCount > 1 && v ~ /^[-+]?[0-9.]+([eE][-+]?[0-9]+)?$/) v = sprintf("%.10g", v + 0)
        cell[rowCount, i] = v
        if (length(v) > width[i]) width[i] = length(v)
    }
    if (n > columns) columns = n
}
BEGIN {
    FS = ","
    getline inNames < ports
    getline outNames < ports
    first = 1
    while ((getline line < input) > 0) {
        if (line ~ /^[ \t]*(#|$)/) continue
        if (first) { first = 0; if (!numericRow(line)) continue }
        inRow[++inputs] = line
    }
    addRow(inNames "," outNames)
}
NR == 1 { next }  # blockhost's own header
{ addRow(inRow[NR - 1] "," $0) }
END {
    for (r = 1; r <= rowCount; r++)
        for (i = 1; i <= columns; i++)
            printf "%*s%s", width[i], cell[r, i], (i < columns ? "  " : "\n")
}
