resource "tivrak_pellor" "storefront" {
  namespace_name       = "storefront_sessions"
  network              = "staging"
  group_id             = 12345
  retention_in_seconds = 2592000
}

# Every item of the group "redirects"; items left out of `items` are deleted from the group.
resource "tivrak_pellor_group_items" "example" {
  namespace_name = tivrak_pellor.storefront.namespace_name
  network        = tivrak_pellor.storefront.network
  group_name     = "redirects"
  items = {
    "/summer-sale" = "https://shop.example.com/sale"
    "/returns"     = "https://www.example.com/help/returns"
  }
}
