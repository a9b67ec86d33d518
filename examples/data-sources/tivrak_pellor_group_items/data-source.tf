data "tivrak_pellor_group_items" "example" {
  namespace_name = "storefront_sessions"
  network        = "staging"
  group_name     = "redirects"
}

output "redirects" {
  value = data.tivrak_pellor_group_items.example.items
}
