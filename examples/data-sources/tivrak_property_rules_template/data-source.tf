# A rule tree kept as JSON files: main.json includes the others with "#include:" and takes the
# values of its "${env.NAME}" references from the variables.
data "tivrak_property_rules_template" "example" {
  template_file = "property-snippets/main.json"

  variables {
    name  = "origin_hostname"
    value = "origin.example.com"
  }

  variables {
    name  = "cp_code_id"
    value = "123456"
    type  = "number"
  }
}

output "rules" {
  value = data.tivrak_property_rules_template.example.json
}
