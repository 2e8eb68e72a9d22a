%-----------------------------------------------------------------------------%
% 'all_different' constrains an array of objects to be all different.
%
% Tavi: pairwise x[i] != x[j]. Tavi's propagation removes an assigned value from the
% others at once, where the linear library's 0/1 encoding gives it one variable per value
% and sums to search through.
%-----------------------------------------------------------------------------%

predicate fzn_all_different_int(array[int] of var int: x) =
    forall(i, j in index_set(x) where i < j)(x[i] != x[j]);
