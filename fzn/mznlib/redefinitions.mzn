/*
% FlatZinc built-in redefinitions for linear solvers.
%
% AUTHORS
% Sebastian Brand
% Gleb Belov (2015-)
%   cf. Belov, Stuckey, Tack, Wallace. Improved Linearization of Constraint Programming Models. CP 2016.
*/

%----------------------------- BOOL2INT --------------------------------%
function var bool: reverse_map(var int: x) = (x==1);
function bool: reverse_map(int: x) = (x==1);

predicate mzn_reverse_map_var(var bool: b) = let {
  var int: x = bool2int(b)
} in true;

function var int: bool2int(var bool: x) :: promise_total =
 let { var 0..1: b2i;
       constraint (x = reverse_map(b2i)) ::is_reverse_map ;
      } in 
      b2i;

predicate bool_eq(var bool: x, var bool: y) =
%%  trace(" bool_eq: \(x), \(y) \n") /\
  bool2int(x)==bool2int(y);

predicate bool2int(var bool: x, var int: y) = y = bool2int(x);

%---------------------------- BASIC (HALF)REIFS -----------------------------%

include "options.mzn";
include "redefs_bool_reifs.mzn";
include "redefs_bool_imp.mzn";

include "domain_encodings.mzn";
include "redefs_lin_reifs.mzn";
include "redefs_lin_imp.mzn";
include "redefs_lin_halfreifs.mzn";

include "nosets.mzn";                %% For set_le, set_lt ... Usind std/nosets
                                     %% as long as the linearization is good.
    
%-----------------------------------------------------------------------------%
% Strict inequality

% Uncomment the following redefinition for FlatZinc MIP solver interfaces that
% do not support strict inequality.  Note that it does not preserve equivalence
% (some solutions of the original problem may become invalid).

predicate float_lt(var float: x ::promise_ctx_antitone, var float: y ::promise_ctx_monotone) =
%     (x - y) <= (-float_lt_EPS_coef__)*max(abs(ub(x - y)), abs(ub(y-x)));
      x <= y - float_lt_EPS;

predicate float_lin_lt(array[int] of float: c, array[int] of var float: x,
                            float: d) =
    float_lt(sum(i in index_set(x))( c[i]*x[i] ), d);

%-----------------------------------------------------------------------------%
% Minimum, maximum, absolute value
% Use unary as well? TODO

predicate int_abs(var int: x, var int: z) =
%% The simplifications seem worse on   league.mzn	model90-18-20.dzn:
%% but the .lp seem to differ just by order...?? TODO
  if lb(x)>=0 then z==x
  elseif ub(x)<=0 then z==-x
  else
    let { var bool: p }
    in
    z >=  x /\
    z >= -x /\
    z >= 0 /\                         % This is just for preprocessor
    z <= max([ub(x), -lb(x)]) /\      % And this
    % z <= x \/ z <= -x      %% simple
    aux_int_le_if_1(z,  x, p) /\    %% even simpler
    aux_int_le_if_0(z, -x, p) /\
    int_le_reif(0, x, p)   % with reifs
    %int_eq_reif(z, x, p) /\
    %int_eq_reif(z, -x, not p)
  endif
  ;

predicate int_min(var int: x, var int: y, var int: z) =
    array_int_minimum(z, [x, y]);

predicate int_max(var int: x, var int: y, var int: z) =
    array_int_maximum(z, [x, y]);

predicate float_abs(var float: x, var float: z) =
  if lb(x)>=0.0 then z==x
  elseif ub(x)<=0.0 then z==-x
  else
    let { var bool: p }
    in
    z >=  x /\
    z >= -x /\
    z >= 0.0 /\                       % This is just for preprocessor
    z <= max([ub(x), -lb(x)]) /\      % And this
    % z <= x \/ z <= -x
    aux_float_le_if_1(z,  x, (p)) /\
    aux_float_le_if_0(z, -x, (p))
    % /\
    % float_le_reif(0.0, x, p)            % with reifs - no point for floats?  TODO
    % float_eq_reif(z, x, p) /\
    % float_eq_reif(z, -x, not p)
  endif;

predicate float_min(var float: x, var float: y, var float: z) =
    array_float_minimum(z, [x, y]);

predicate float_max(var float: x, var float: y, var float: z) =
    array_float_maximum(z, [x, y]);

predicate array_int_minimum_I(var int: m, array[int] of var int: x) =
    let { int: n = length(x),
          constraint assert(1 == min(index_set(x)), "  array_int_minimum_I: argument indexed not from 1??"),
          int: iMinUB = arg_min([ub(x[i]) | i in 1..n]),
          int: MinUB = ub(x[iMinUB]),
          set of int: sLBLess = { i | i in 1..n where lb(x[i])<MinUB },
          set of int: sUBEqual = { i | i in 1..n where ub(x[i])==MinUB },
          set of int: sActive = if card(sLBLess intersect sUBEqual)>0 then sLBLess
                                else sLBLess union { iMinUB } endif,
    } in
    if 1==card(sActive) then
      m == x[min(sActive)]
    elseif MZN__MinMaxGeneral then
      fzn_array_float_minimum(m, x)                      %% Send to backend
    else
      let {
          array[1..n] of var int: p = [
            if i in sActive then let { var 0..1: pi } in pi else 0 endif | i in 1..n ],
          constraint 1==sum(p),
          constraint m >= lb_array(x),
          constraint m <= MinUB,
        } in
      forall (i in index_set(x))
        (
          if i in sActive                               %% for at least 1 element
          then
              m<=x[i] /\ aux_int_ge_if_1(m, x[i], p[i])
          endif )                                       %% -- exclude too big x[i]
    endif;

predicate array_float_minimum_I(var float: m, array[int] of var float: x) =
    let { int: n = length(x),
          constraint assert(1 == min(index_set(x)), "  array_float_minimum_I: argument indexed not from 1??"),
          int: iMinUB = arg_min([ub(x[i]) | i in 1..n]),
          float: MinUB = ub(x[iMinUB]),
          set of int: sLBLess = { i | i in 1..n where lb(x[i])<MinUB },
          set of int: sUBEqual = { i | i in 1..n where ub(x[i])==MinUB },
          set of int: sActive = if card(sLBLess intersect sUBEqual)>0 then sLBLess
                                else sLBLess union { iMinUB } endif,
    } in
    if 1==card(sActive) then
      m == x[min(sActive)]
    elseif MZN__MinMaxGeneral then
      fzn_array_float_minimum(m, x)                      %% Send to backend
    else
      let {
          array[1..n] of var int: p = [
            if i in sActive then let { var 0..1: pi } in pi else 0 endif | i in 1..n ],
          constraint 1==sum(p),
          constraint m >= lb_array(x),
          constraint m <= MinUB,
        } in
      forall (i in index_set(x))
        ( 
          if i in sActive                               %% for at least 1 element
          then 
              m<=x[i] /\ aux_float_ge_if_1(m, x[i], p[i])
          endif )                                       %% -- exclude too big x[i]
      /\
      if card(sActive)>1 /\ fMinimumCutsXZ then
        let {
          array[int] of float: AL = [ lb(x[i]) | i in 1..n],
          array[int] of int: srt = sort_by([i | i in 1..n], AL),
                                            %indices of lb in sorted order
          array[int] of float: AL_srt = [AL[srt[i]] | i in 1..n],
          array[int] of float: AU_srt = [ub(x[srt[i]]) | i in 1..n],
          array[int] of float: AM_srt = AL_srt ++ [MinUB]
                                        %% -- these are z-levels of extreme points
        } in
        forall (i in 2..n+1  where
          AM_srt[i]<=MinUB  /\                          %% this is a new "start level"
          AM_srt[i]!=AM_srt[i-1]    )(                  %% and would produce a new cut
        m >= AM_srt[i]
          - sum(j in 1..i-1 where AL_srt[j]<AM_srt[i] /\ AL_srt[j]<AU_srt[j])
            ( (AU_srt[j]-x[srt[j]]) * (AM_srt[i]-AL_srt[j]) / (AU_srt[j]-AL_srt[j]) )  :: MIP_cut
                                    )
      else true endif
      /\
      if card(sActive)>1 /\ fMinimumCutsXZB then
            array_var_float_element__XBZ_lb([ -x[i] | i in sActive ],  [  p[i] | i in sActive ], -m)  :: MIP_cut 
      else true endif
    endif;

%-----------------------------------------------------------------------------%
% Multiplication and division

predicate int_div(var int: x, var int: y, var int: q) =
    q == aux_int_division_modulo_fn(x,y)[1];


predicate int_mod(var int: x, var int: y, var int: r) =
    r == aux_int_division_modulo_fn(x,y)[2];


function array[int] of var int: aux_int_division_modulo_fn(var int: x, var int: y) =
    let {
      %% Domain of q
      set of int: dom_q =
        if lb(y)*ub(y)>0 then
          let {
            set of int: EP = { ub(x) div ub(y), ub(x) div lb(y), lb(x) div ub(y), lb(x) div lb(y) },
          } in min(EP)..max(EP)
        else
          let {
            int: mm = max( abs(lb(x)), abs(ub(x)) ),
          } in -mm..mm                   %% TODO case when -1 or 1 not in dom(x)
        endif,
      var dom_q: q;
      int: by = max(abs(lb(y)), abs(ub(y)));
      var -by+1..by-1: r;
      constraint x = y * q + r,
      constraint 0 <= x -> 0 <= r,  %%  which is    0 > x \/ 0 <= r
      constraint x < 0 -> r <= 0,   %%  which is    x >= 0 \/ r <= 0
    % abs(r) < abs(y)
      var 1.. max(abs(lb(y)), abs(ub(y))): w = abs(y),
      constraint w >  r /\ w > -r,
    } in
      [ q, r ];

%% Can also have int_times(var float, var int) ......... TODO


%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%
predicate float_div(var float: x, var float: y, var float: q) =
    x == y * q;


%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%
%% Tavi: x*y = z is one of its relations (refused when the product can leave 32 bits).
predicate int_times(var int: x, var int: y, var int: z);

%% domx__ can be used to narrow domain... NOT IMPL.
predicate int_times_unary(var int: x, set of int: domx__, var int: y, var int: z) =
  let {
    set of int: r = {lb(x)*lb(y), lb(x)*ub(y), ub(x)*lb(y), ub(x)*ub(y)},
    %% set of int: domx = if card(domx__)>0 then domx__ else dom(x) endif,
    array[int, int] of var int: pp=eq_encode(x, y)
  } in
    z>=min(r) /\ z<=max(r) /\
    z==sum(i in index_set_1of2(pp), j in index_set_2of2(pp))
         (i * j * pp[i, j]) /\
    forall(i in index_set_1of2(pp), j in index_set_2of2(pp)
      where not ((i*j) in dom(z))
    )(pp[i, j]==0)
  ;


predicate int_times_unary__NOFN(var int: x, set of int: domx__, var int: y, var int: z) =
      let {
        set of int: r = {lb(x)*lb(y), lb(x)*ub(y), ub(x)*lb(y), ub(x)*ub(y)},
        %% set of int: domx = if card(domx__)>0 then domx__ else dom(x) endif,
        array[int] of var int: pX = eq_encode(x),
        array[int] of var int: pY = eq_encode(y),
        array[int] of int: valX = [ v | v in index_set(pX) ],       %% NOT domx.
        array[int] of int: valY = [ v | v in index_set(pY) ],       %% -- according to eq_encode!
        array[index_set(valX), index_set(valY)] of var 0..1: pp   %% both dim 1..
      } in
    if is_fixed(x) \/ is_fixed(y) then
      z==x*y
    else
        z>=min(r) /\ z<=max(r) /\
        sum(pp)==1 /\
        z==sum(i in index_set(valX), j in index_set(valY))
             (valX[i] * valY[j] * pp[i, j]) /\
        forall(i in index_set(valX))
          ( pX[valX[i]] == sum(j in index_set(valY))( pp[i, j] ) ) /\
        forall(j in index_set(valY))
          ( pY[valY[j]] == sum(i in index_set(valX))( pp[i, j] ) )
    endif;

predicate float_times(var float: x, var float: y, var float: z) =
  if is_fixed(x) then
    z==fix(x)*y                 %%%%% Need to use fix() otherwise added to CSE & nothing happens
  elseif is_fixed(y) then
    z==x*fix(y)
  elseif MZN__QuadrFloat then
    fzn_float_times(x, y, z)
  else
    abort(
"Unable to create linear formulation for the `float_times(\(x), \(y), \(z))`\n" ++
"\tconstraint. To flatten this instance a quadratic constraint is required, but the\n" ++
"\tusage of these constraints is currently disabled for the selected solver. Define\n" ++
"\t`QuadrFloat=true` if your solver supports quadratic constraints, or use\n" ++
"\tinteger variables."
    )
  endif;

%%%Define int_pow
predicate int_pow( var int: x, var int: y, var int: r ) =
    let {
      array[ int, int ] of int: x2y = array2d( lb(x)..ub(x), lb(y)..ub(y),
        [ pow( X, Y ) | X in lb(x)..ub(x), Y in lb(y)..ub(y) ] )
    } in
      r == x2y[ x, y ];

%%% Adding a version returning float for efficiency
/** @group builtins.arithmetic Return \(\a x ^ {\a y}\) */
function var float: pow_float(var int: x, var int: y) =
  let {
    int: yy = if is_fixed(y) then fix(y) else -1 endif;
  } in
  if yy = 0 then 1
  elseif yy = 1 then x else
  let { var float: r ::is_defined_var;
        constraint int_pow_float(x,y,r) ::defines_var(r);
  } in r
  endif;
%%%Define int_pow_float
predicate int_pow_float( var int: x, var int: y, var float: r ) =
    let {
      array[ int, int ] of float: x2y = array2d( lb(x)..ub(x), lb(y)..ub(y),
        [ pow( X, Y ) | X in lb(x)..ub(x), Y in lb(y)..ub(y) ] )
    } in
      r == x2y[ x, y ];


      
%-----------------------------------------------------------------------------%
% Array 'element' constraints

predicate array_bool_element(var int: x, array[int] of bool: a, var bool: z) =
    array_int_element(x, arrayXd(a, [bool2int(a[i]) | i in index_set(a)]), bool2int(z));

predicate array_var_bool_element(var int: x, array[int] of var bool: a,
                                 var bool: z) =
    array_var_int_element(x, arrayXd(a, [bool2int(a[i]) | i in index_set(a)]), bool2int(z));

predicate array_int_element(var int: i00, array[int] of int: a, var int: z) =
    let {
      set of int: ix = index_set(a),
      constraint i00 in { i | i in ix where a[i] in dom(z) },
    } in         %%% Tighten domain of i00 before dMin/dMax
    let {
          int: dMin = min(i in dom(i00))(a[i]),
          int: dMax = max(i in dom(i00))(a[i]),
    } in
    if dMin==dMax then
      z==dMin
    else
      z >= dMin /\
      z <= dMax /\
      let {
        int: nUBi00 = max(dom(i00)),
        int: nLBi00 = min(dom(i00)),
        int: nMinDist = min(i in nLBi00 .. nUBi00-1)(a[i+1]-a[i]),
        int: nMaxDist = max(i in nLBi00 .. nUBi00-1)(a[i+1]-a[i]),
      } in
      if nMinDist == nMaxDist then               %% The linear case
        z == a[nLBi00] + nMinDist*(i00-nLBi00)
      else
        let {
          array[int] of var int: p = eq_encode(i00)    %% this needs i00 in ix
        }                         %% Faster flattening than (i==i00) @2a9df1f7
        in
          sum(i in dom(i00))( a[i] * p[i] ) == z
      endif
    endif;

predicate array_var_int_element(var int: i00, array[int] of var int: a,
                                var int: z) =
    let {
      constraint i00 in { i | i in index_set(a) where
        0 < card(dom(a[i]) intersect dom(z)) },
    } in                            %% finish domain first
    let {
          int: minLB=min(i in dom(i00))(lb(a[i])),
          int: maxUB=max(i in dom(i00))(ub(a[i]))
    } in
    if minLB==maxUB then
      z==minLB
    else
      z >= minLB /\
      z <= maxUB /\
      if {0,1}==dom(i00) /*ub(i00)-lb(i00)==1*/ /*2==card( dom( i00 ) )*/ then
        aux_int_eq_if_1(z, a[lb(i00)], (ub(i00)-i00)) /\
        aux_int_eq_if_1(z, a[ub(i00)], (i00-lb(i00)))
      else
        let {
          array[int] of var int: p = eq_encode(i00)    %% this needs i00 in ix
        }                         %% Faster flattening than (i==i00) @2a9df1f7
        in
          forall (i in dom(i00))(
            aux_int_eq_if_1(z, a[i], p[i])
          )
      endif
    endif;

predicate array_float_element(var int: i00, array[int] of float: a,
                              var float: z) =
    let { set of int: ix = index_set(a),
          constraint i00 in { i | i in ix where a[i]>=lb(z) /\ a[i]<=ub(z) },
    } in         %%% Tighten domain of i00 before dMin/dMax
    let {
          float: dMin = min(i in dom(i00))(a[i]),
          float: dMax = max(i in dom(i00))(a[i]),
    } in
    if dMin==dMax then
      z==dMin
    else
      z >= dMin /\
      z <= dMax /\
      let {
        int: nUBi00 = max(dom(i00)),
        int: nLBi00 = min(dom(i00)),
        float: nMinDist = min(i in nLBi00 .. nUBi00-1)(a[i+1]-a[i]),
        float: nMaxDist = max(i in nLBi00 .. nUBi00-1)(a[i+1]-a[i]),
      } in
      if nMinDist == nMaxDist then               %% The linear case
        z == a[nLBi00] + nMinDist*(i00-nLBi00)
      else
        let {
          array[int] of var int: p = eq_encode(i00)    %% this needs i00 in ix
        }                         %% Faster flattening than (i==i00) @2a9df1f7
        in
          sum(i in dom(i00))( a[i] * p[i] ) == z
      endif
    endif;

predicate array_var_float_element(var int: i00, array[int] of var float: a,
                                  var float: z) =
    let { set of int: ix = index_set(a),
          constraint i00 in { i | i in ix where
            lb(a[i])<=ub(z) /\ ub(a[i])>=lb(z)
          },
    } in                            %% finish domain first
    let {
          float: minLB=min(i in dom(i00))(lb(a[i])),
          float: maxUB=max(i in dom(i00))(ub(a[i]))
    } in
    if minLB==maxUB then
      z==minLB
    else
      z >= minLB /\
      z <= maxUB /\
      if {0,1}==dom(i00) /*ub(i00)-lb(i00)==1*/ /*2==card( dom( i00 ) )*/ then
        aux_float_eq_if_1(z, a[lb(i00)], (ub(i00)-i00)) /\
        aux_float_eq_if_1(z, a[ub(i00)], (i00-lb(i00)))
      else
  %%% The convexified bounds seem slow for ^2 and ^3 equations:
  %    sum(i in dom(i01))( lb(a[i]) * (i==i00) ) <= z /\    %% convexify lower bounds
  %    sum(i in dom(i01))( ub(a[i]) * (i==i00) ) >= z /\    %% convexify upper bounds
        let {
          array[int] of var int: p = eq_encode(i00)    %% this needs i00 in ix
        }                         %% Faster flattening than (i==i00) @2a9df1f7
        in
          forall (i in dom(i00))(
            aux_float_eq_if_1(z, a[i], p[i])
          )
        %% Cuts:
        /\ 
        if fElementCutsXZ then
          array_var_float_element__ROOF([  a[i] | i in dom(i00) ],  z)  :: MIP_cut   %% these 2 as user cuts - too slow
          /\ array_var_float_element__ROOF([ -a[i] | i in dom(i00) ], -z)  :: MIP_cut   %% or even skip them
        else true endif
        /\
        if fElementCutsXZB then
              array_var_float_element__XBZ_lb([  a[i] | i in dom(i00) ],  [  p[i] | i in dom(i00) ],  z)  :: MIP_cut
          /\    array_var_float_element__XBZ_lb([ -a[i] | i in dom(i00) ],  [  p[i] | i in dom(i00) ], -z)  :: MIP_cut
        else true endif
      endif
    endif;

%%% Facets on the upper surface of the z-a polytope
%%% Possible parameter: maximal number of first cuts taken only
predicate array_var_float_element__ROOF(array[int] of var float: a,
                                  var float: z) =
    let { set of int: ix = index_set(a),
          int: n = length(a),
          array[int] of float: AU = [ ub(a[i]) | i in 1..n],
          array[int] of int: srt_ub = sort_by([i | i in 1..n], AU),
                                            %indices of ub sorted up
          array[int] of float: AU_srt_ub = [ub(a[srt_ub[i]]) | i in 1..n],
          array[int] of float: AL_srt_ub = [lb(a[srt_ub[i]]) | i in 1..n],
          array[int] of float: MaxLBFrom =
            [ max(j in index_set(AL_srt_ub) where j>=i)(AL_srt_ub[j])
              | i in 1..n ], %% direct, O(n^2)
          array[int] of float: ULB = [
              if 1==i then MaxLBFrom[1]
              else max([AU_srt_ub[i-1], MaxLBFrom[i]])
              endif | i in 1..n ]
    } in
       %%% "ROOF"
    forall (i in 1..n where
          if i==n then true else ULB[i]!=ULB[i+1] endif        %% not the same base bound
        )(
      z <= ULB[i]
           + sum( j in i..n where AU_srt_ub[i] != AL_srt_ub[i] )        %% not a const
             ( (AU_srt_ub[j]-ULB[i]) * (a[srt_ub[j]]-AL_srt_ub[j]) / (AU_srt_ub[j]-AL_srt_ub[j]) ) )
    ;

predicate array_var_float_element__XBZ_lb(array[int] of var float: x, array[int] of var int: b, var float: z) =
    if fUseXBZCutGen then
      array_var_float_element__XBZ_lb__cutgen(x, b, z)   :: MIP_cut
    else
      %% Adding some cuts a priori, also to make solver extract the variables
      let {
        int: i1 = min(index_set(x))
      } in
      (z <= sum(i in index_set(x))(ub(x[i]) * b[i])) %:: MIP_cut   -- does not work to put them here TODO
      /\
      forall(i in index_set(x) intersect i1..(i1+19))   %% otherwise too many on amaze2
        ( assert(lb(x[i]) == -ub(-x[i]) /\ ub(x[i]) == -lb(-x[i]), " negated var's bounds should swap " ) /\
          z <= x[i] + sum(j in index_set(x) where i!=j)((ub(x[j])-lb(x[i]))*b[j])) %:: MIP_cut   %% (ub_j-lb_i) * b_j
      /\
      forall(i in index_set(x) intersect i1..(i1+19))
        ( z <= ub(x[i])*b[i] + sum(j in index_set(x) where i!=j)(x[j]+lb(x[j])*(b[j]-1)) ) %:: MIP_cut
      /\
      (z <= sum(i in index_set(x))(x[i] + lb(x[i]) * (b[i]-1))) %:: MIP_cut
    endif;

%-----------------------------------------------------------------------------%
% Set constraints
%% ----------------------------------------------- (NO) SETS ----------------------------------------------
% XXX  only for a fixed set here,  general see below.
% Normally not called because all plugged into the domain.
% Might be called instead of set_in(x, var set of int s) if s gets fixed?
predicate set_in(var int: x, set of int: s__) =
    let {
      set of int: s = if has_bounds(x) then s__ intersect dom(x) else s__ endif,
      constraint  min(s) <= x,
      constraint  x <= max(s),
    } in
    if s = min(s)..max(s) then true
    elseif fPostprocessDomains then
      set_in__POST(x, s)
    else                    %% Update eq_encode 
              let {
                array[int] of var int: p = eq_encode(x);
              } in
                forall(i in index_set(p) diff s)(p[i]==0)
%      let {
%        array[int] of int: sL = [ e | e in s where not (e - 1 in s) ];
%        array[int] of int: sR = [ e | e in s where not (e + 1 in s) ];
%        array [index_set(sR)] of var 0..1: B;
%        constraint assert(length(sR)==length(sL), "N of lb and ub of sub-intervals of a set should be equal");
%      } in    
%        sum(B) = 1      %% use indicators
%        /\
%        x >= sum(i in index_set(sL))(B[i]*sL[i])     
%        /\ 
%        x <= sum(i in index_set(sR))(B[i]*sR[i])
    endif;

%%% for a fixed set
predicate set_in_reif(var int: x, set of int: s__, var bool: b) =
  if is_fixed(b) then
    if fix(b) then x in s__ else x in dom(x) diff s__ endif
  elseif has_bounds(x) /\ not (s__ subset dom(x)) then
      b <-> x in s__ intersect dom(x)                     %% Use CSE
  else
    let {
      set of int: s = if has_bounds(x) then s__ intersect dom(x) else s__ endif,
    } in
    (
         if dom(x) subset s then b==true
         elseif card(dom(x) intersect s)==0 then b==false
         elseif fPostprocessDomains then
           set_in_reif__POST(x, s, b)
    %% Bad. Very much so for CBC. 27.06.2019:     elseif s == min(s)..max(s) then
    %%         b <-> (min(s) <= x /\ x <= max(s))
         else
            if card(dom(x))<=nMZN__UnaryLenMax_setInReif then               %% PARAM TODO
              let {
                array[int] of var int: p = eq_encode(x);
              } in
                sum(i in s intersect dom(x))(p[i]) == bool2int(b)
            else
              bool2int(b) == fVarInBigSetOfInt(x, s)
            endif
        endif
    )
  endif;

    % Alternative
predicate alt_set_in_reif(var int: x, set of int: s, var bool: b) =
    b <->
        exists(i in 1..length([ 0 | e in s where not (e - 1 in s) ]))(
            let { int: l = [ e | e in s where not (e - 1 in s) ][i],
                  int: r = [ e | e in s where not (e + 1 in s) ][i] }
            in
            l <= x /\ x <= r
        );

%%% for a fixed set
predicate set_in_imp(var int: x, set of int: s__, var bool: b) =
  if is_fixed(b) then
    if fix(b) then x in s__ else true endif
  elseif has_bounds(x) /\ not (s__ subset dom(x)) then
      b -> x in s__ intersect dom(x)                     %% Use CSE
  else
    let {
      set of int: s = if has_bounds(x) then s__ intersect dom(x) else s__ endif,
    } in
    (
         if dom(x) subset s then true
         elseif card(dom(x) intersect s)==0 then b==false
         elseif s == min(s)..max(s) then
             (b -> min(s) <= x) /\ (b -> x <= max(s))
         else
            if card(dom(x))<=nMZN__UnaryLenMax_setInReif then               %% PARAM TODO
              let {
                array[int] of var int: p = eq_encode(x);
              } in
                sum(i in s intersect dom(x))(p[i]) >= bool2int(b)
            else
              bool2int(b) <= fVarInBigSetOfInt(x, s)
            endif
        endif
    )
  endif;

function var 0..1: fVarInBigSetOfInt(var int: x, set of int: s)
  = let {
    array[int] of int: sL = [ e | e in s where not (e - 1 in s) ];
    array[int] of int: sR = [ e | e in s where not (e + 1 in s) ];
    constraint assert(length(sR)==length(sL), "N of lb and ub of sub-intervals of a set should be equal");
  } in
    sum(i in index_set(sL)) (bool2int(x>=sL[i] /\ x<=sR[i]));      %% use indicators
        
%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%% OTHER SET STUFF COMING FROM nosets.mzn %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%
%-----------------------------------------------------------------------------%
%-----------------------------------------------------------------------------%

annotation bool_search(array[$X] of var bool: x, ann:a1, ann:a2, ann:a3) =
  let { array[int] of var bool: xx = array1d(x) } in 
  int_search([bool2int(xx[i]) | i in index_set(xx)],a1,a2,a3);

annotation warm_start( array[int] of var bool: x, array[int] of bool: v ) =
   warm_start( [ bool2int(x[i]) | i in index_set(x) ], [ bool2int(v[i]) | i in index_set(v) ] );
   
   
annotation sat_goal(var bool: b) = int_max_goal(b);
annotation int_max_goal(var int: x);


%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%% DOMAIN POSTPROCESSING BUILT-INS %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%
    % Single variable:  x = d  <->  x_eq_d[d]
predicate equality_encoding__POST(var int: x, array[int] of var int: x_eq_d);

%%%%%%% var int: b:  bool2int is a reverse_map, not passed to .fzn
predicate set_in__POST(var int: x, set of int: s__);
predicate set_in_reif__POST(var int: x, set of int: s__, var int: b);




%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%% LOGICAL CONSTRAINTS TO THE SOLVER %%%%%%%%%%%%%%%%%%%%%%%%%%
%%%%%%% var int: b:  bool2int is a reverse_map, not passed to .fzn  =>  REPEAT TESTS. TODO
predicate int_lin_eq_reif__IND(array[int] of int: c, array[int] of var int: x, int: d, var int: b);
predicate int_lin_le_reif__IND(array[int] of int: c, array[int] of var int: x, int: d, var int: b);
predicate int_lin_ne__IND(array[int] of int: c, array[int] of var int: x, int: d);
predicate aux_int_le_zero_if_0__IND(var int: x, var int: b);
predicate float_lin_le_reif__IND(array[int] of float: c, array[int] of var float: x, float: d, var int: b);
predicate aux_float_eq_if_1__IND(var float: x, var float: y, var int: b);
predicate aux_float_le_zero_if_0__IND(var float: x, var int: b);

predicate array_int_minimum__IND(var int: m, array[int] of var int: x);
predicate array_int_maximum__IND(var int: m, array[int] of var int: x);
predicate array_float_minimum__IND(var float: m, array[int] of var float: x);
predicate array_float_maximum__IND(var float: m, array[int] of var float: x);

%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%% XBZ cut generator, currently CPLEX only %%%%%%%%%%%%%%%%%%%%%%%%%%
predicate array_var_float_element__XBZ_lb__cutgen(array[int] of var float: x, array[int] of var int: b, var float: z);

%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%% Quadratic expressions %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%5
predicate fzn_float_times(var float: a, var float: b, var float: c);
predicate fzn_int_times(var int: a, var int: b, var int: c);
predicate fzn_array_float_minimum(var float: m, array[int] of var float: x);
