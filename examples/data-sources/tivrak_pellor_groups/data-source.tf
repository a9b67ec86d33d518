# The groups of a namespace on staging that hold items.
data "tivrak_pellor_groups" "example" {
  namespace_name = "storefront_sessions"
  network        = "staging"
}

output "group_names" {
  value = data.tivrak_pellor_groups.example.groups
}
