-- Tendalia's backend project: tables, remote procedures and row-level security.
--
-- A hosted project is set up with this file alone (it brings the roles anon, authenticated and
-- service_role and the auth schema); the local backend loads backend/local/auth.sql first.
--
-- Who may do what:
--   no login (anon)     sees and changes nothing;
--   an active member    reads their own business's rows only;
--   the owner ("dueno") writes every kind of row of the business, deletes rows, edits the business profile;
--   a seller            writes only clients and orders, deletes nothing, changes no member and no business.
-- Members are written only by the procedures behind the backend functions, which run as the service.

create schema if not exists privado;
revoke all on schema privado from public;
grant usage on schema privado to authenticated, service_role;

-- Businesses ----------------------------------------------------------------------------------------------

create table public.negocios (
  id               text primary key default gen_random_uuid()::text,
  nombre           text not null default '',
  telefono         text default '',
  logo             text default '',
  rif              text default '',
  direccion        text default '',
  creado           timestamptz not null default now(),
  catalogo_moneda  text check (catalogo_moneda in ('ambas', 'usd', 'ves')),
  slug             text unique
);

-- Members: one row per login, which belongs to one business at most --------------------------------------

create table public.miembros (
  id          uuid primary key references auth.users (id) on delete cascade,
  negocio_id  text not null references public.negocios (id) on delete cascade,
  rol         text not null default 'vendedor' check (rol in ('dueno', 'vendedor')),
  nombre      text default '',
  email       text default '',
  telefono    text default '',
  comision    numeric check (comision is null or (comision >= 0 and comision <= 100)),
  activo      boolean not null default true,
  creado      timestamptz not null default now()
);
create index on public.miembros (negocio_id);

-- Synced records: one row per record of the app's lists ---------------------------------------------------

create table public.registros (
  negocio_id   text not null references public.negocios (id) on delete cascade,
  tipo         text not null,
  id           text collate "C" not null,
  datos        jsonb not null check (jsonb_typeof(datos) = 'object'),
  vendedor_id  text,
  updated_at   timestamptz not null default now(),
  cambio       bigint not null default 0,
  primary key (negocio_id, tipo, id),
  -- An order's number stays in the range the business's numbering counts in, so that the next number
  -- always fits: one absurd number would otherwise stop the numbering of every later sale.
  constraint registros_numero_sano check (
    case when tipo = 'pedido' and jsonb_typeof(datos -> 'numero') = 'number'
         then (datos -> 'numero')::numeric between 0 and 999999999999
         else true end)
);

create or replace function privado.tocar_registro() returns trigger
language plpgsql
as $$
begin
  new.updated_at := now();
  return new;
end
$$;

create trigger registros_updated_at before insert or update on public.registros
  for each row execute function privado.tocar_registro();

-- Staff rows as a seller reads them: the same rows without the password hash ("clave"), kept by the
-- trigger below. The table inherits from registros, so that a read of registros returns these copies
-- too; the read policy gives a seller the copy of every other member's row and the owner the originals
-- only. Nobody writes the copies but the trigger.
create table privado.registros_copias (
  primary key (negocio_id, tipo, id),
  foreign key (negocio_id) references public.negocios (id) on delete cascade
) inherits (public.registros);

create or replace function privado.copiar_empleado() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  if tg_op in ('UPDATE', 'DELETE') and old.tipo = 'empleado' then
    delete from privado.registros_copias c
      where c.negocio_id = old.negocio_id and c.tipo = old.tipo and c.id = old.id;
  end if;
  if tg_op in ('INSERT', 'UPDATE') and new.tipo = 'empleado' then
    insert into privado.registros_copias (negocio_id, tipo, id, datos, vendedor_id, updated_at, cambio)
      values (new.negocio_id, new.tipo, new.id, new.datos - 'clave', new.vendedor_id, new.updated_at, new.cambio);
  end if;
  return null;
end
$$;

create trigger registros_copias after insert or update or delete on public.registros
  for each row execute function privado.copiar_empleado();

-- Change stamps: what a device asks for first, so that a quiet sync reads a few bytes instead of every row.
-- Every write of a row gives it the next stamp of one sequence (`cambio`); a deleted row leaves its key
-- with a stamp of its own in `registros_borrados`; `registros_resumen` holds, per business and kind, the
-- number of rows, the exclusive-or of a 64-bit digest of each row's id and stamp, and the highest stamp.
-- A device that remembers the stamps it saw asks for the summary, then only for what is newer, and checks
-- the summary against its own: any row it missed (a write committed late, a download taken while rows
-- moved) shows as a difference, and it reads the whole business again.

-- The ids of `registros` are ordered as bytes (collate "C"), as the app orders them when it places a new
-- row among those it already has.

create sequence privado.cambios as bigint;
create index registros_por_cambio on public.registros (negocio_id, cambio);

create table public.registros_borrados (
  negocio_id  text not null references public.negocios (id) on delete cascade,
  tipo        text not null,
  id          text collate "C" not null,
  cambio      bigint not null,
  primary key (negocio_id, tipo, id)
);
create index registros_borrados_por_cambio on public.registros_borrados (negocio_id, cambio);

create table public.registros_resumen (
  negocio_id  text not null references public.negocios (id) on delete cascade,
  tipo        text not null,
  filas       bigint not null default 0,
  huella      bigint not null default 0,
  cambio      bigint not null default 0,
  primary key (negocio_id, tipo)
);

-- The digest of one row: the first 16 hexadecimal digits of md5(id || '/' || stamp), as a signed bigint.
create or replace function privado.huella_fila(p_id text, p_cambio bigint) returns bigint
language sql immutable
as $$
  select ('x' || left(md5(p_id || '/' || p_cambio::text), 16))::bit(64)::bigint
$$;

create or replace function privado.sellar_registro() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  new.cambio := nextval('privado.cambios');
  return new;
end
$$;

create trigger registros_sellar before insert or update on public.registros
  for each row execute function privado.sellar_registro();

create or replace function privado.resumir_registro() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_cambio bigint;
begin
  if tg_op in ('UPDATE', 'DELETE') then
    -- Rows removed with their business leave nothing behind.
    if exists (select 1 from public.negocios n where n.id = old.negocio_id) then
      if tg_op = 'DELETE' or (old.negocio_id, old.tipo, old.id) is distinct from (new.negocio_id, new.tipo, new.id) then
        v_cambio := nextval('privado.cambios');
        insert into public.registros_borrados (negocio_id, tipo, id, cambio)
          values (old.negocio_id, old.tipo, old.id, v_cambio)
          on conflict (negocio_id, tipo, id) do update set cambio = excluded.cambio;
      end if;
      update public.registros_resumen r
        set filas = r.filas - 1, huella = r.huella # privado.huella_fila(old.id, old.cambio),
            cambio = greatest(r.cambio, coalesce(v_cambio, 0))
        where r.negocio_id = old.negocio_id and r.tipo = old.tipo;
    end if;
  end if;
  if tg_op in ('INSERT', 'UPDATE') then
    insert into public.registros_resumen as r (negocio_id, tipo, filas, huella, cambio)
      values (new.negocio_id, new.tipo, 1, privado.huella_fila(new.id, new.cambio), new.cambio)
      on conflict (negocio_id, tipo) do update
        set filas = r.filas + 1, huella = r.huella # excluded.huella, cambio = greatest(r.cambio, excluded.cambio);
  end if;
  return null;
end
$$;

create trigger registros_resumir after insert or update or delete on public.registros
  for each row execute function privado.resumir_registro();

-- Problem reports, written by the function "reportar" ----------------------------------------------------

create table public.reportes (
  id          uuid primary key default gen_random_uuid(),
  negocio_id  text references public.negocios (id) on delete cascade,
  usuario_id  uuid,
  email       text,
  mensaje     text not null check (length(btrim(mensaje)) > 0),
  foto        text,
  plataforma  text,
  version     text,
  creado      timestamptz not null default now()
);

-- Sale notices already given, so that a repeated "avisar-venta" answers the same number ---------------------

create table privado.avisos (
  negocio_id       text not null references public.negocios (id) on delete cascade,
  pedido_id        text not null,
  numero           bigint not null,
  notificacion_id  text not null,
  creado           timestamptz not null default now(),
  primary key (negocio_id, pedido_id)
);

-- Who is asking -------------------------------------------------------------------------------------------

-- Security definer, so that the policies can ask without the member table's own policy in the way.
create or replace function privado.mi_negocio() returns text
language sql stable security definer set search_path = ''
as $$
  select m.negocio_id from public.miembros m where m.id = auth.uid() and m.activo
$$;

create or replace function privado.soy_dueno() returns boolean
language sql stable security definer set search_path = ''
as $$
  select exists (select 1 from public.miembros m where m.id = auth.uid() and m.activo and m.rol = 'dueno')
$$;

-- A staff row is the caller's own when it carries the caller's user id or e-mail.
create or replace function privado.es_mi_fila(p_id text, p_datos jsonb) returns boolean
language sql stable set search_path = ''
as $$
  select coalesce(p_id = auth.uid()::text, false)
      or (coalesce(auth.email(), '') <> ''
          and lower(btrim(coalesce(p_datos ->> 'email', ''))) = lower(btrim(auth.email())))
$$;

revoke all on function privado.mi_negocio(), privado.soy_dueno(), privado.es_mi_fila(text, jsonb) from public;
grant execute on function privado.mi_negocio(), privado.soy_dueno(), privado.es_mi_fila(text, jsonb)
  to authenticated, service_role;

-- Privileges and row-level security ----------------------------------------------------------------------

alter table public.negocios enable row level security;
alter table public.miembros enable row level security;
alter table public.registros enable row level security;
alter table public.reportes enable row level security;
alter table public.registros_borrados enable row level security;
alter table public.registros_resumen enable row level security;

revoke all on public.negocios, public.miembros, public.registros, public.reportes from public, anon, authenticated;
grant all on public.negocios, public.miembros, public.registros, public.reportes to service_role;
revoke all on public.registros_borrados, public.registros_resumen from public, anon, authenticated;
grant all on public.registros_borrados, public.registros_resumen to service_role;
grant select on public.registros_borrados, public.registros_resumen to authenticated;
revoke all on privado.avisos, privado.registros_copias from public;
grant all on privado.avisos, privado.registros_copias to service_role;

grant select on public.negocios to authenticated;
grant update (nombre, telefono, logo, rif, direccion, catalogo_moneda) on public.negocios to authenticated;
grant select on public.miembros to authenticated;
grant select, insert, update, delete on public.registros to authenticated;

create policy negocios_leer on public.negocios for select to authenticated
  using (id = privado.mi_negocio());
create policy negocios_cambiar on public.negocios for update to authenticated
  using (id = privado.mi_negocio() and privado.soy_dueno())
  with check (id = privado.mi_negocio() and privado.soy_dueno());

-- A member always sees their own row, also when deactivated, so that the app can tell why it signs out.
create policy miembros_leer on public.miembros for select to authenticated
  using (id = auth.uid() or (negocio_id = privado.mi_negocio() and privado.soy_dueno()));

-- An original row is read by the owner, and by a seller unless it is another member's staff row, of which
-- the seller reads the copy without the password hash instead.
-- The caller's business and role are asked once per query ("select"), not once per row: a page of a
-- large business would otherwise run them for every row it sorts and counts.
create policy registros_leer on public.registros for select to authenticated
  using (negocio_id = (select privado.mi_negocio())
         and (tableoid = 'public.registros'::regclass)
             = ((select privado.soy_dueno()) or tipo <> 'empleado' or privado.es_mi_fila(id, datos)));
-- A seller writes only clients and orders, and only those whose seller is himself, as his own installation
-- does: another seller's order or client is neither rewritten nor made in someone else's name.
create policy registros_crear on public.registros for insert to authenticated
  with check (negocio_id = privado.mi_negocio()
              and (privado.soy_dueno()
                   or (tipo in ('cliente', 'pedido') and vendedor_id = auth.uid()::text)));
create policy registros_cambiar on public.registros for update to authenticated
  using (tableoid = 'public.registros'::regclass and negocio_id = privado.mi_negocio()
         and (privado.soy_dueno() or (tipo in ('cliente', 'pedido') and vendedor_id = auth.uid()::text)))
  with check (negocio_id = privado.mi_negocio()
              and (privado.soy_dueno()
                   or (tipo in ('cliente', 'pedido') and vendedor_id = auth.uid()::text)));
create policy registros_borrar on public.registros for delete to authenticated
  using (tableoid = 'public.registros'::regclass and negocio_id = privado.mi_negocio() and privado.soy_dueno());
-- The change stamps are written by the triggers only, and read like the rows they stand for.
create policy registros_borrados_leer on public.registros_borrados for select to authenticated
  using (negocio_id = privado.mi_negocio());
create policy registros_resumen_leer on public.registros_resumen for select to authenticated
  using (negocio_id = privado.mi_negocio());

-- Remote procedures the app calls -------------------------------------------------------------------------

-- Makes the signed-in user the owner of a new business. Returns the business id.
create or replace function public.crear_negocio(p_negocio text, p_nombre text, p_telefono text)
returns text
language plpgsql security definer set search_path = ''
as $$
declare
  v_usuario uuid := auth.uid();
  v_negocio text;
begin
  if v_usuario is null then
    raise exception using errcode = '42501', message = 'Inicia sesión para continuar.';
  end if;
  if p_negocio is null or btrim(p_negocio) = '' then
    raise exception using errcode = '22023', message = 'Escribe el nombre del negocio.';
  end if;
  if exists (select 1 from public.miembros where id = v_usuario) then
    raise exception using errcode = 'P0001', message = 'Esta cuenta ya pertenece a un negocio.';
  end if;
  insert into public.negocios (nombre, telefono) values (p_negocio, coalesce(p_telefono, ''))
    returning id into v_negocio;
  insert into public.miembros (id, negocio_id, rol, nombre, email, telefono, comision, activo)
    values (v_usuario, v_negocio, 'dueno', coalesce(p_nombre, ''), coalesce(auth.email(), ''),
            coalesce(p_telefono, ''), null, true);
  return v_negocio;
end
$$;

-- The slug of the owner's online catalogue, made once from the business name.
create or replace function public.enlace_catalogo()
returns text
language plpgsql security definer set search_path = ''
as $$
declare
  v_negocio public.negocios;
  v_base text;
  v_slug text;
begin
  if not privado.soy_dueno() then
    raise exception using errcode = '42501', message = 'Solo el dueño tiene el enlace del catálogo.';
  end if;
  select * into v_negocio from public.negocios where id = privado.mi_negocio() for update;
  if v_negocio.slug is not null then
    return v_negocio.slug;
  end if;
  v_base := lower(translate(v_negocio.nombre, 'ÁÀÄÂÉÈËÊÍÌÏÎÓÒÖÔÚÙÜÛÑÇáàäâéèëêíìïîóòöôúùüûñç',
                                             'AAAAEEEEIIIIOOOOUUUUNCaaaaeeeeiiiioooouuuunc'));
  v_base := btrim(regexp_replace(v_base, '[^a-z0-9]+', '-', 'g'), '-');
  v_base := btrim(left(v_base, 40), '-');
  if v_base = '' then
    v_base := 'tienda';
  end if;
  v_slug := v_base;
  while exists (select 1 from public.negocios where slug = v_slug) loop
    v_slug := v_base || '-' || substr(md5(gen_random_uuid()::text), 1, 5);
  end loop;
  update public.negocios set slug = v_slug where id = v_negocio.id;
  return v_slug;
end
$$;

revoke all on function public.crear_negocio(text, text, text), public.enlace_catalogo() from public, anon;
grant execute on function public.crear_negocio(text, text, text), public.enlace_catalogo() to authenticated;

-- Procedures behind the backend functions. The function verifies the caller's token and passes the user
-- id; only the service may call them. --------------------------------------------------------------------

-- Dollars as the app writes them: $1.234,50, with U+2212 before a negative amount.
create or replace function privado.fmt_dolares(x numeric) returns text
language sql immutable
as $$
  select case when x < 0 then '−' else '' end || '$' ||
         translate(to_char(round(abs(x), 2), 'FM999,999,999,999,990.00'), ',.', '.,')
$$;

-- Numbers a seller's new order in the business's numbering, writes the number into the order's row and
-- leaves the owner a sale notice. A repeated call answers the number already given and adds nothing.
create or replace function public.avisar_venta(p_usuario uuid, p_pedido_id text)
returns bigint
language plpgsql security definer set search_path = ''
as $$
declare
  v_miembro public.miembros;
  v_pedido public.registros;
  v_vendedor public.miembros;
  v_numero bigint;
  v_siguiente numeric;
  v_total numeric;
  v_id text;
begin
  select * into v_miembro from public.miembros where id = p_usuario and activo;
  if not found then
    raise exception using errcode = '42501', message = 'Tu cuenta no pertenece a ningún negocio.';
  end if;
  -- One numbering at a time per business.
  perform 1 from public.negocios where id = v_miembro.negocio_id for update;

  select numero into v_numero from privado.avisos
    where negocio_id = v_miembro.negocio_id and pedido_id = p_pedido_id;
  if found then
    return v_numero;
  end if;

  select * into v_pedido from public.registros
    where negocio_id = v_miembro.negocio_id and tipo = 'pedido' and id = p_pedido_id for update;
  if not found then
    raise exception using errcode = 'P0002', message = 'No existe ese pedido.';
  end if;
  if v_miembro.rol = 'vendedor' and coalesce(v_pedido.vendedor_id, '') <> v_miembro.id::text then
    raise exception using errcode = '42501', message = 'Ese pedido no es tuyo.';
  end if;

  -- Only numbers in the range a row may hold count (a row kept from before that rule cannot push the
  -- numbering past it), and the count stops at that range's end instead of overflowing.
  select greatest(1000, coalesce(max(
           case when jsonb_typeof(r.datos -> 'numero') = 'number' then
             case when (r.datos -> 'numero')::numeric between 0 and 999999999999
                  then floor((r.datos -> 'numero')::numeric) end
           end), 0)) + 1
    into v_siguiente
    from public.registros r
    where r.negocio_id = v_miembro.negocio_id and r.tipo = 'pedido' and r.id <> p_pedido_id;
  if v_siguiente > 999999999999 then
    raise exception using errcode = 'P0001', message = 'La numeración de órdenes llegó a su límite.';
  end if;
  v_numero := v_siguiente::bigint;

  update public.registros set datos = jsonb_set(datos, '{numero}', to_jsonb(v_numero))
    where negocio_id = v_pedido.negocio_id and tipo = 'pedido' and id = p_pedido_id;

  select coalesce(sum(
           case when jsonb_typeof(l -> 'c') = 'number' and jsonb_typeof(l -> 'x') = 'number'
                then (l ->> 'c')::numeric * (l ->> 'x')::numeric else 0 end), 0)
    into v_total
    from jsonb_array_elements(case when jsonb_typeof(v_pedido.datos -> 'items') = 'array'
                                   then v_pedido.datos -> 'items' else '[]'::jsonb end) l;
  if jsonb_typeof(v_pedido.datos -> 'envio') = 'number' then
    v_total := v_total + (v_pedido.datos ->> 'envio')::numeric;
  end if;

  select * into v_vendedor from public.miembros
    where id::text = coalesce(v_pedido.vendedor_id, v_miembro.id::text) and negocio_id = v_miembro.negocio_id;
  if not found then
    v_vendedor := v_miembro;
  end if;

  v_id := gen_random_uuid()::text;
  insert into public.registros (negocio_id, tipo, id, datos, vendedor_id) values (
    v_miembro.negocio_id, 'notificacion', v_id,
    jsonb_build_object(
      'id', v_id,
      'titulo', split_part(coalesce(v_vendedor.nombre, ''), ' ', 1) || ' registró una venta',
      'detalle', 'Orden #' || v_numero || ' para ' || coalesce(v_pedido.datos ->> 'cliente', '') || ' · '
                 || privado.fmt_dolares(v_total),
      'fecha', v_pedido.datos -> 'fecha',
      'pedido', p_pedido_id,
      'vendedor', v_vendedor.id::text,
      'leida', false),
    null);
  insert into privado.avisos (negocio_id, pedido_id, numero, notificacion_id)
    values (v_miembro.negocio_id, p_pedido_id, v_numero, v_id);
  return v_numero;
end
$$;

-- Deletes the owner's business with its rows and members. Returns the business id and the user ids of its
-- members, whose logins the caller then deletes.
create or replace function public.eliminar_negocio(p_usuario uuid)
returns table (negocio_id text, usuario_id uuid)
language plpgsql security definer set search_path = ''
as $$
declare
  v_negocio text;
begin
  select m.negocio_id into v_negocio from public.miembros m
    where m.id = p_usuario and m.activo and m.rol = 'dueno';
  if not found then
    raise exception using errcode = '42501', message = 'Solo el dueño puede eliminar la cuenta.';
  end if;
  return query select v_negocio, m.id from public.miembros m where m.negocio_id = v_negocio;
  delete from public.negocios n where n.id = v_negocio;
end
$$;

-- Adds a seller to the owner's business, or updates one. The login (p_id) already exists.
create or replace function public.guardar_vendedor(p_dueno uuid, p_id uuid, p_nombre text, p_email text,
                                                   p_telefono text, p_comision numeric, p_activo boolean)
returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_negocio text;
  v_actual public.miembros;
begin
  select m.negocio_id into v_negocio from public.miembros m
    where m.id = p_dueno and m.activo and m.rol = 'dueno';
  if not found then
    raise exception using errcode = '42501', message = 'Solo el dueño puede dar acceso a vendedores.';
  end if;
  select * into v_actual from public.miembros where id = p_id;
  if found and (v_actual.negocio_id <> v_negocio or v_actual.rol <> 'vendedor') then
    raise exception using errcode = 'P0001', message = 'Ese correo ya lo usa otra persona.';
  end if;
  insert into public.miembros (id, negocio_id, rol, nombre, email, telefono, comision, activo)
    values (p_id, v_negocio, 'vendedor', p_nombre, p_email, p_telefono, p_comision, p_activo)
    on conflict (id) do update set nombre = excluded.nombre, email = excluded.email,
      telefono = excluded.telefono, comision = excluded.comision, activo = excluded.activo;
end
$$;

create or replace function public.guardar_reporte(p_usuario uuid, p_email text, p_mensaje text, p_foto text,
                                                  p_plataforma text, p_version text)
returns uuid
language sql security definer set search_path = ''
as $$
  insert into public.reportes (negocio_id, usuario_id, email, mensaje, foto, plataforma, version)
    values ((select m.negocio_id from public.miembros m where m.id = p_usuario), p_usuario, p_email,
            p_mensaje, p_foto, p_plataforma, p_version)
    returning id
$$;

revoke all on function public.avisar_venta(uuid, text), public.eliminar_negocio(uuid),
  public.guardar_vendedor(uuid, uuid, text, text, text, numeric, boolean),
  public.guardar_reporte(uuid, text, text, text, text, text) from public, anon, authenticated;
grant execute on function public.avisar_venta(uuid, text), public.eliminar_negocio(uuid),
  public.guardar_vendedor(uuid, uuid, text, text, text, numeric, boolean),
  public.guardar_reporte(uuid, text, text, text, text, text) to service_role;
revoke all on function privado.fmt_dolares(numeric), privado.tocar_registro(), privado.copiar_empleado() from public;
revoke all on function privado.sellar_registro(), privado.resumir_registro() from public;

-- Hosted project only: the public bucket "imagenes", where a member writes and removes objects under their
-- own business's folder ("<negocio id>/…") and nowhere else. The local gateway enforces the same itself.
do $$
begin
  if exists (select 1 from pg_namespace where nspname = 'storage')
     and exists (select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace
                 where n.nspname = 'storage' and c.relname = 'objects') then
    insert into storage.buckets (id, name, public) values ('imagenes', 'imagenes', true) on conflict (id) do nothing;
    drop policy if exists imagenes_leer on storage.objects;
    drop policy if exists imagenes_subir on storage.objects;
    drop policy if exists imagenes_borrar on storage.objects;
    create policy imagenes_leer on storage.objects for select to authenticated
      using (bucket_id = 'imagenes' and (storage.foldername(name))[1] = privado.mi_negocio());
    create policy imagenes_subir on storage.objects for insert to authenticated
      with check (bucket_id = 'imagenes' and (storage.foldername(name))[1] = privado.mi_negocio());
    create policy imagenes_borrar on storage.objects for delete to authenticated
      using (bucket_id = 'imagenes' and (storage.foldername(name))[1] = privado.mi_negocio());
  end if;
end
$$;
